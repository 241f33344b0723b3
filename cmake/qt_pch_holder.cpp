// The object library that owns the precompiled QtCore header the suite's Qt
// libraries and programs reuse (cmake/KyrTargets.cmake); never linked.
