#pragma once
// Shared by the fuzz targets: a scratch folder for targets that read files, and the check that
// turns a broken property into a crash libFuzzer reports.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace velmar::fuzz {

// A failed property is a finding: crash at once so libFuzzer keeps the input.
inline void exigir(bool condicion) {
    if (!condicion) __builtin_trap();
}

// A file in a folder kept for the whole run; on tmpfs when there is one, since the INI writer
// syncs each save to disk.
inline QString archivo(const QString &nombre) {
    static QTemporaryDir carpeta(
        QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
            .filePath(QStringLiteral("velmar-fuzz-XXXXXX")));
    return carpeta.filePath(nombre);
}

inline void escribir(const QString &ruta, const QByteArray &bytes) {
    QFile f(ruta);
    exigir(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
}

inline QByteArray bytesDe(const uint8_t *datos, size_t tamano) {
    return QByteArray(reinterpret_cast<const char *>(datos), qsizetype(tamano));
}

} // namespace velmar::fuzz
