#pragma once
// The server-side procedures the program calls, done here in C++ so they run the same on both
// backends, inside the caller's transaction. Each comes with the feature that uses it.
#include <QStringList>

namespace velmar::db {

// Every procedure name the program knows of.
const QStringList &nombresProcedimientos();

} // namespace velmar::db
