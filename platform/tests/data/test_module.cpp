// A library with one flat export, loaded by the LoadLibrary tests.
extern "C" int KyrTestModuleAnswer() { return 42; }
