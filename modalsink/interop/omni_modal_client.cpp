// omniORB's client of MODALSINK for the interop checks: registers two
// entries, sends their values with modalBulkSend1 and modalBulkSend2, and
// ends with a two-way call that the oneway ones come before.
#include <omniORB4/CORBA.h>

#include <cstdio>

#include "ncModal.hh"

int main(int argc, char** argv) {
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: omni_modal_client REFERENCE [ORB options]\n");
    return 2;
  }
  int rc = 0;
  try {
    CORBA::Object_var object = orb->string_to_object(argv[1]);
    ncModal_var m = ncModal::_unchecked_narrow(object);
    ModalRegistItemSeq items;
    items.length(2);
    items[0] = ModalRegistItem{3, 1, 16000, 4, 7, 8};
    items[1] = ModalRegistItem{0x10009, 2, 16004, 2, 9, 10};
    OctetSeq data;
    data.length(6);
    for (CORBA::ULong i = 0; i < 6; ++i) data[i] = static_cast<CORBA::Octet>(0xA0 + i);
    std::printf("modalFirstRegist1 %d\n", static_cast<int>(m->modalFirstRegist1(5, 2, 0, 2, items, data)));
    ModalBulkItemSeq bulk;
    bulk.length(1);
    bulk[0] = ModalBulkItem{3, 11};
    OctetSeq values;
    values.length(4);
    for (CORBA::ULong i = 0; i < 4; ++i) values[i] = static_cast<CORBA::Octet>(0xB0 + i);
    m->modalBulkSend1(6, "text", bulk, values);
    ModalBulkItem2Seq bulk2;
    bulk2.length(1);
    bulk2[0] = ModalBulkItem2{9, 0, 2, 16004, 2, 2, 9, 12};
    OctetSeq values2;
    values2.length(2);
    values2[0] = 0xC0;
    values2[1] = 0xC1;
    m->modalBulkSend2(7, "text", bulk2, values2);  // a registered entry of seq 0 takes seq 0
    try {
      m->pcShutdown(1);
      std::printf("pcShutdown accepted\n");
    } catch (const ncModalException& e) {
      std::printf("pcShutdown ncModalException %d\n", static_cast<int>(e.errorNo));
    }
  } catch (const CORBA::Exception& e) {
    std::printf("failed %s\n", e._name());
    rc = 1;
  }
  orb->destroy();
  return rc;
}
