// Writes seed files for the storage fuzz targets into a folder: files made
// by the engine and by the raw image writer, version 3 and 4. With --big it
// writes only the large one (scripts/fuzz.sh makes it at run time rather
// than keep 7 MB of mostly zeros in the tree): a version 3 file whose 114
// FAT sectors, past the 109 the header lists, describe its 14,500 sectors.
//
//   storage_corpus_writer FOLDER [--big]

#include "raw_image.h"
#include "tree_snapshot.h"

#include <platform/storage/storage.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace platform::storage;
using namespace storagetest;

namespace {

RawImage TreeImage(int version) {
  RawImage image(version);
  std::uint32_t store = image.AddStorage(0, u"Store");
  std::uint32_t inner = image.AddStorage(store, u"Inner");
  image.AddStream(store, u"Mini", Pattern(100, 1));
  image.AddStream(store, u"Regular", Pattern(version == 3 ? 5000 : 9000, 2));
  image.AddStream(inner, u"Deep", Pattern(64, 3));
  image.AddStream(0, u"Empty", "");
  image.AddStream(0, u"Top", Pattern(4095, 4));
  image.Layout();
  return image;
}

bool WriteRaw(const std::string& folder) {
  TreeImage(3).Write(folder + "/raw-v3-tree");
  TreeImage(4).Write(folder + "/raw-v4-tree");

  // Many entries: a directory of several sectors, storages with many children.
  RawImage many(3);
  for (int i = 0; i < 40; ++i) {
    std::uint32_t parent = i < 20 ? 0 : many.AddStorage(0, u"S" + std::u16string(1, static_cast<char16_t>(u'a' + i - 20)));
    many.AddStream(parent, u"Stream " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                               std::u16string(1, static_cast<char16_t>(u'0' + i / 26)),
                   Pattern(static_cast<std::size_t>(i) * 37, static_cast<std::uint32_t>(i)));
  }
  many.Layout();
  many.Write(folder + "/raw-v3-many");

  // 110 FAT sectors, so that the DIFAT is read, in a file of 120 sectors:
  // all but the first describe sectors past its end.
  RawImage difat(3);
  difat.AddStream(0, u"Small", Pattern(100, 14));
  difat.AddStream(0, u"Large", Pattern(5000, 15));
  difat.Layout();
  auto append = [&](std::uint32_t value) {
    std::uint32_t sector = difat.sectorCount++;
    difat.fat.resize(sector + 1, kRawFree);
    difat.fat[sector] = value;
    return sector;
  };
  for (int i = 0; i < 109; ++i) difat.fatSectors.push_back(append(kRawFatSect));
  difat.difatSectors = {append(kRawDifSect)};
  difat.header.fatSectorCount = 110;
  difat.header.difatSectorCount = 1;
  difat.header.firstDifatSector = difat.difatSectors[0];
  difat.Write(folder + "/raw-v3-difat-short");

  // The last FAT sector left out past the end of the file, as libgsf does.
  RawImage gsf(4);
  gsf.AddStream(0, u"Small", Pattern(300, 5));
  gsf.Layout();
  gsf.fatSectors.push_back(gsf.sectorCount + 1);
  gsf.header.fatSectorCount = 2;
  gsf.Write(folder + "/raw-v4-fat-past-end");

  // A one-sector file: only the header and the directory.
  RawImage empty(3);
  empty.Layout();
  empty.Write(folder + "/raw-v3-empty");
  return true;
}

bool WriteEngine(const std::string& folder) {
  // Made and changed by the engine: nested storages, both kinds of stream,
  // a stream moved across the cutoff, a destroyed one (free sectors) and a rename.
  const std::string path = folder + "/engine-v3";
  {
    std::shared_ptr<Storage> root;
    if (StgCreateDocfile(path, kCreate, &root) != S_OK) return false;
    PutStream(*root, "Project/Info", Pattern(200, 6));
    PutStream(*root, "Project/Data/Curve", Pattern(6000, 7));
    PutStream(*root, "Project/Data/Gone", Pattern(9000, 8));
    PutStream(*root, "Log", Pattern(3000, 9));
    root->Commit(STGC_DEFAULT);
    PutStream(*root, "Log", Pattern(5000, 10));
    std::shared_ptr<Storage> project;
    if (root->OpenStorage("Project", kRw, &project) == S_OK) {
      std::shared_ptr<Storage> data;
      if (project->OpenStorage("Data", kRw, &data) == S_OK) data->DestroyElement("Gone");
      data.reset();
      project->RenameElement("Info", "Information");
    }
  }
  // A version 4 file changed in place by the engine.
  const std::string v4 = folder + "/engine-v4";
  TreeImage(4).Write(v4);
  std::shared_ptr<Storage> root;
  if (StgOpenStorage(v4, kRw, &root) != S_OK) return false;
  PutStream(*root, "Top", Pattern(6000, 11));
  PutStream(*root, "Store/Regular", Pattern(50, 12));
  PutStream(*root, "Added/New", Pattern(700, 13));
  return root->Commit(STGC_CONSOLIDATE) == S_OK;
}

bool WriteBig(const std::string& folder) {
  // 109 FAT sectors describe 13,952 sectors; this file needs 114 and a DIFAT sector.
  RawImage big(3);
  big.AddStream(0, u"Small", Pattern(100, 14));
  big.AddStream(0, u"Large", Pattern(20000, 15));
  big.AddFreeSectors(14400);
  big.AddStream(0, u"Past the free sectors", Pattern(6000, 16));
  big.Layout();
  if (big.difatSectors.empty()) return false;
  big.Write(folder + "/raw-v3-difat");

  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--big") != 0)) {
    std::fprintf(stderr, "usage: storage_corpus_writer FOLDER [--big]\n");
    return 2;
  }
  const std::string folder = argv[1];
  try {
    bool ok = argc == 3 ? WriteBig(folder) : WriteRaw(folder) && WriteEngine(folder);
    if (!ok) {
      std::fprintf(stderr, "storage_corpus_writer: could not write the files in %s\n", folder.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "storage_corpus_writer: %s\n", e.what());
    return 1;
  }
  return 0;
}
