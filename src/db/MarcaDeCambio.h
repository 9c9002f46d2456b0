#pragma once
// The change mark of a row stamped by ModificadoEn: when it was last changed, as text alike on both
// backends' reads and comparisons. A writer that finds it moved knows another workstation changed
// the row since it read it.
#include <QString>

namespace velmar::db {

inline const QString marcaPorModificadoEn = QStringLiteral("COALESCE(CAST(ModificadoEn AS VARCHAR(40)), '')");

} // namespace velmar::db
