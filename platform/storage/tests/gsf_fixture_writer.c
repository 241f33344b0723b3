/* Writes the interop fixture with libgsf, an independent writer of compound
 * files: gsf_fixture_writer FILE [v4]. The contents follow the pattern of
 * tree_snapshot.cpp, so the test knows every byte. */

#include <gsf/gsf.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* libgsf 1.14 leaves version 4 files with many FAT sectors short of their
 * last sector, so the version 4 fixture keeps to one FAT sector. */
enum { kHugeV3 = 9 << 20, kHugeV4 = 1 << 20 };

static unsigned char* Pattern(size_t size, uint32_t seed) {
  unsigned char* bytes = malloc(size ? size : 1);
  uint32_t x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = (unsigned char)((x >> 16) ^ (uint32_t)i);
  }
  return bytes;
}

static int PutStream(GsfOutfile* parent, const char* name, size_t size, uint32_t seed) {
  GsfOutput* stream = gsf_outfile_new_child(parent, name, FALSE);
  if (!stream) return 0;
  unsigned char* bytes = Pattern(size, seed);
  int ok = size == 0 || gsf_output_write(stream, size, bytes);
  free(bytes);
  ok = gsf_output_close(stream) && ok;
  g_object_unref(stream);
  return ok;
}

static GsfOutfile* PutStorage(GsfOutfile* parent, const char* name) {
  return GSF_OUTFILE(gsf_outfile_new_child(parent, name, TRUE));
}

static void CloseStorage(GsfOutfile* storage) {
  gsf_output_close(GSF_OUTPUT(storage));
  g_object_unref(storage);
}

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  gsf_init();
  GError* error = NULL;
  GsfOutput* sink = gsf_output_stdio_new(argv[1], &error);
  if (!sink) return 2;
  int v4 = argc > 2 && strcmp(argv[2], "v4") == 0;
  GsfOutfile* root = v4 ? gsf_outfile_msole_new_full(sink, 4096, 64) : gsf_outfile_msole_new(sink);
  int ok = PutStream(root, "Empty", 0, 0) && PutStream(root, "Small", 100, 1) && PutStream(root, "Edge", 4095, 2) &&
           PutStream(root, "Cutoff", 4096, 3) && PutStream(root, "Large", 70000, 4);
  GsfOutfile* top = PutStorage(root, "Top");
  GsfOutfile* mid = PutStorage(top, "Mid");
  ok = ok && PutStream(mid, "Leaf", 3000, 5);
  GsfOutfile* deep = PutStorage(mid, "Deep");
  ok = ok && PutStream(deep, "Bottom", 10, 6);
  CloseStorage(deep);
  CloseStorage(mid);
  ok = ok && PutStream(top, "Huge", v4 ? kHugeV4 : kHugeV3, 7);
  GsfOutfile* many = PutStorage(top, "Many");
  for (unsigned i = 0; i < 300 && ok; ++i) {
    char name[16];
    snprintf(name, sizeof name, "n%03u", i);
    ok = PutStream(many, name, i, i);
  }
  CloseStorage(many);
  CloseStorage(top);
  ok = gsf_output_close(GSF_OUTPUT(root)) && ok;
  g_object_unref(root);
  g_object_unref(sink);
  return ok ? 0 : 3;
}
