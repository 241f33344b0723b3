// omniORB's side of the interop checks: a client that calls every operation
// of an ncModal reference, and a server with an ncModal servant and a
// second object that answers every call with a location forward to it.
#include <omniORB4/CORBA.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ncModal.hh"

namespace {

// Every answer follows from the arguments alone, so a caller can work out the expected number and
// see from it whether counts and sequences were decoded correctly. The void operations only need
// their arguments to decode.
class Servant : public POA_ncModal {
 public:
  CORBA::Long modalFirstRegist(const char*, CORBA::Long count, CORBA::Long, CORBA::Short, const ModalRegistItemSeq&,
                               const OctetSeq&) override {
    // The throw is one arm of the conditional, so the result type comes from the other. A count of
    // 564 still returns 0; 565 is the first one refused.
    return count > 564 ? throw ncModalException(1) : 0;
  }
  CORBA::Long modalFirstRegist1(CORBA::Long value, CORBA::Long count, CORBA::Long, CORBA::Short,
                                const ModalRegistItemSeq& items, const OctetSeq& data) override {
    if (count > 564) throw ncModalException(1);
    // The weights keep the three inputs apart in the sum: CallAll's value 5 with one item and two
    // octets gives 5 + 100 + 2000 = 2105.
    return value + static_cast<CORBA::Long>(items.length()) * 100 + static_cast<CORBA::Long>(data.length()) * 1000;
  }
  CORBA::Long modalGetConfig(CORBA::Long count, CORBA::Long, CORBA::Short, CORBA::Long& countSet,
                             CORBA::Long& areaSize) override {
    if (count == 3000) std::this_thread::sleep_for(std::chrono::seconds(3));
    // The count is capped, not refused: 600 comes back as 564, while 100 comes back unchanged.
    countSet = count < 564 ? count : 564;
    areaSize = 40960;
    return 0;
  }
  void modalNormalRegist(const char*, const ModalRegistItemSeq&, const OctetSeq&) override {}
  void modalNormalRegist1(CORBA::Long, const ModalRegistItemSeq&, const OctetSeq&) override {}
  void modalBulkSend(const char*, const char*, const ModalBulkItemSeq&, const OctetSeq&) override {}
  void modalBulkSend1(CORBA::Long, const char*, const ModalBulkItemSeq&, const OctetSeq&) override {}
  void modalBulkSend2(CORBA::Long, const char*, const ModalBulkItem2Seq&, const OctetSeq&) override {}
  void modalAreaFree(const char*, const LongSeq&) override {}
  void modalAreaFree1(CORBA::Long, const LongSeq&) override {}
  // Raises the user exception on every call and ends nothing, so the server keeps running after a
  // client has tried it.
  CORBA::Long pcShutdown(CORBA::Long) override { throw ncModalException(10); }
};

// Every object of its adapter is forwarded to the target.
class Forwarder : public PortableServer::ServantLocator {
 public:
  // The _var member releases its reference when destroyed, so it needs a count of its own; the
  // caller keeps the one it passed.
  explicit Forwarder(CORBA::Object_ptr target) : target_(CORBA::Object::_duplicate(target)) {}
  PortableServer::Servant preinvoke(const PortableServer::ObjectId&, PortableServer::POA_ptr, const char*,
                                    PortableServer::ServantLocator::Cookie&) override {
    // The adapter turns this exception into a location forward reply. No servant is returned, so
    // postinvoke has nothing to undo.
    throw PortableServer::ForwardRequest(target_);
  }
  void postinvoke(const PortableServer::ObjectId&, PortableServer::POA_ptr, const char*,
                  PortableServer::ServantLocator::Cookie, PortableServer::Servant) override {}

 private:
  CORBA::Object_var target_;
};

int Serve(CORBA::ORB_ptr orb) {
  CORBA::Object_var root_object = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var root = PortableServer::POA::_narrow(root_object);
  PortableServer::POAManager_var manager = root->the_POAManager();
  auto* servant = new Servant;
  PortableServer::ObjectId_var id = root->activate_object(servant);
  CORBA::Object_var object = root->id_to_reference(id);
  CORBA::PolicyList policies;
  policies.length(2);
  // NON_RETAIN together with USE_SERVANT_MANAGER makes the adapter ask a ServantLocator on each
  // request. With RETAIN it would expect an activator instead and remember the servant.
  policies[0] = root->create_servant_retention_policy(PortableServer::NON_RETAIN);
  policies[1] = root->create_request_processing_policy(PortableServer::USE_SERVANT_MANAGER);
  // Sharing the root's manager lets the one activate() below open both adapters.
  PortableServer::POA_var forwarding = root->create_POA("forwarding", manager, policies);
  auto* locator = new Forwarder(object);
  forwarding->set_servant_manager(locator);
  // Makes a reference without activating any object; the locator decides what happens once a call
  // arrives.
  CORBA::Object_var forwarded = forwarding->create_reference("IDL:ncModal:1.0");
  // A new manager holds requests back until it is activated. Doing this before the references are
  // printed means a reader can call as soon as it has them.
  manager->activate();
  CORBA::String_var ior = orb->object_to_string(object);
  CORBA::String_var fwd = orb->object_to_string(forwarded);
  std::printf("ior %s\nforward %s\n", static_cast<const char*>(ior), static_cast<const char*>(fwd));
  // Output to a pipe is buffered in full and run() blocks, so without the flush a parent process
  // would wait for the two lines without end.
  std::fflush(stdout);
  orb->run();
  return 0;
}

// Calls every operation and prints one line per call.
int CallAll(CORBA::ORB_ptr orb, const char* target, const char* missing) {
  CORBA::Object_var object = orb->string_to_object(target);
  // The unchecked narrow sends no _is_a request, so the peer need not implement one for the typed
  // calls to go out.
  ncModal_var m = ncModal::_unchecked_narrow(object);
  ModalRegistItemSeq items;
  items.length(1);
  items[0] = ModalRegistItem{0x10005, 2, 16, 4, 7, 8};
  OctetSeq data;
  data.length(2);
  data[0] = 0xAB;
  data[1] = 0xCD;
  ModalBulkItemSeq bulk;
  bulk.length(1);
  bulk[0] = ModalBulkItem{7, 8};
  ModalBulkItem2Seq bulk2;
  bulk2.length(1);
  bulk2[0] = ModalBulkItem2{11, 65535, -2, 16, 8, 2, 3, 4};
  LongSeq entries;
  entries.length(2);
  entries[0] = 1;
  entries[1] = 563;
  try {
    std::printf("modalFirstRegist %d\n", static_cast<int>(m->modalFirstRegist("name", 2, 3, 4, items, data)));
    std::printf("modalFirstRegist1 %d\n", static_cast<int>(m->modalFirstRegist1(5, 6, 7, 8, items, data)));
    CORBA::Long count_set = 0, area = 0;
    // 600 lies above the servant's cap, so against Serve the line reads "modalGetConfig 0 564
    // 40960".
    CORBA::Long r = m->modalGetConfig(600, 0, 2, count_set, area);
    std::printf("modalGetConfig %d %d %d\n", static_cast<int>(r), static_cast<int>(count_set), static_cast<int>(area));
    m->modalNormalRegist("n", items, data);
    m->modalNormalRegist1(9, items, data);
    m->modalBulkSend("b", "text", bulk, data);
    m->modalBulkSend1(10, "text1", bulk, data);
    m->modalBulkSend2(11, "text2", bulk2, data);
    m->modalAreaFree("f", entries);
    m->modalAreaFree1(12, entries);
    try {
      // 565 is one past the limit. The inner handler lets the sequence go on after the exception;
      // if none is raised no line is printed, and that gap is the sign of it.
      m->modalFirstRegist1(0, 565, 0, 0, items, data);
    } catch (const ncModalException& e) {
      std::printf("ncModalException %d\n", static_cast<int>(e.errorNo));
    }
    try {
      m->pcShutdown(1);
    } catch (const ncModalException& e) {
      std::printf("ncModalException %d\n", static_cast<int>(e.errorNo));
    }
    // The operation is not in the IDL and has no stub, so the request is built dynamically. It
    // shows how the peer answers an unknown name.
    CORBA::Request_var request = object->_request("noSuchOperation");
    request->set_return_type(CORBA::_tc_long);
    try {
      request->invoke();
      // The failure may be stored in the request's environment or thrown by invoke(); both paths
      // print the same form of line.
      CORBA::Exception* e = request->env()->exception();
      std::printf("dii %s\n", e ? e->_name() : "no exception");
    } catch (const CORBA::SystemException& e) {
      std::printf("dii %s\n", e._name());
    }
  } catch (const CORBA::Exception& e) {
    // An exception that no inner handler took ends the run with 1, and the missing reference is
    // then not tried.
    std::printf("failed %s\n", e._name());
    return 1;
  }
  // Only the outcome is printed: an answer and a system exception both leave the return code at 0,
  // so the reader of the output must judge it.
  if (missing) {
    try {
      CORBA::Object_var gone = orb->string_to_object(missing);
      ncModal_var g = ncModal::_unchecked_narrow(gone);
      g->pcShutdown(0);
      std::printf("missing answered\n");
    } catch (const CORBA::SystemException& e) {
      std::printf("missing %s\n", e._name());
    }
  }
  return 0;
}

// Times n two-way modalGetConfig calls; prints "ns TOTAL".
int Bench(CORBA::ORB_ptr orb, const char* target, long n) {
  CORBA::Object_var object = orb->string_to_object(target);
  ncModal_var m = ncModal::_unchecked_narrow(object);
  CORBA::Long count_set = 0, area = 0;
  m->modalGetConfig(1, 0, 0, count_set, area);  // connected before the clock starts
  auto begin = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) m->modalGetConfig(static_cast<CORBA::Long>(i), 0, 0, count_set, area);
  // The total covers all n calls; the reader divides by n for the time of one.
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin).count();
  std::printf("ns %lld\n", static_cast<long long>(ns));
  return 0;
}

}  // namespace

// ORB_init takes its own -ORB options out of argv and lowers argc, so the mode word is looked for
// only afterwards. Wrong usage ends with 2.
int main(int argc, char** argv) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) return Serve(orb);
  if (argc >= 3 && std::strcmp(argv[1], "call") == 0) {
    int rc = CallAll(orb, argv[2], argc >= 4 ? argv[3] : nullptr);
    orb->destroy();
    return rc;
  }
  if (argc >= 4 && std::strcmp(argv[1], "bench") == 0) {
    // Text that is not a number becomes 0, and the timed loop then makes no call.
    int rc = Bench(orb, argv[2], std::atol(argv[3]));
    orb->destroy();
    return rc;
  }
  std::fprintf(stderr, "usage: omni_peer serve [ORB options] | call IOR [MISSING] | bench IOR N\n");
  return 2;
}
