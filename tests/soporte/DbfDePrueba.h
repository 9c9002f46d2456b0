#pragma once
// dBase tables written with shapelib for the tests that read them.
#include <QFile>
#include <QString>
#include <shapefil.h>
#include <vector>

namespace velmar::pruebas {

struct CampoDbfDePrueba {
    const char *nombre;
    char tipo; // 'C', 'N', 'D'
    int ancho;
};

// Each row holds the raw bytes of its fields, as the file stores them (padded by shapelib). A row
// whose first value is "*" is written and then marked deleted, without that value. `codigo` is
// the code page as shapelib names it ("LDID/87", "UTF-8"...).
inline bool escribirDbf(const QString &ruta, const std::vector<CampoDbfDePrueba> &campos,
                        const std::vector<std::vector<QByteArray>> &filas, const char *codigo = "LDID/87") {
    // shapelib names the file <base>.dbf; it is renamed to the name asked for.
    const QString base = ruta.left(ruta.lastIndexOf(u'.'));
    DBFHandle h = DBFCreateEx(QFile::encodeName(base).constData(), codigo);
    if (!h) return false;
    for (const CampoDbfDePrueba &c : campos)
        DBFAddNativeFieldType(h, c.nombre, c.tipo, c.ancho, 0);
    int r = 0;
    for (const auto &fila : filas) {
        const bool borrado = !fila.empty() && fila[0] == "*";
        const int desde = borrado ? 1 : 0;
        for (int i = 0; i < int(campos.size()); ++i) {
            QByteArray v = desde + i < int(fila.size()) ? fila[desde + i] : QByteArray();
            DBFWriteAttributeDirectly(h, r, i, v.data());
        }
        if (borrado) DBFMarkRecordDeleted(h, r, 1);
        ++r;
    }
    DBFClose(h);
    const QString creado = base + QStringLiteral(".dbf");
    return creado == ruta || (QFile::remove(ruta), QFile::rename(creado, ruta));
}

} // namespace velmar::pruebas
