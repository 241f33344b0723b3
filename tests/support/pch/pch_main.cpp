// The target that owns the precompiled headers every test executable reuses
// (cmake/KyrTargets.cmake); it is built, never run.
int main() { return 0; }
