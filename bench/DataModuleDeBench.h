#pragma once
// A data module connected, through a data-link file in `carpeta`, to a benchmark's database, with
// company 1 and branch 1 in session; false when it cannot connect.
#include "BaseDeBench.h"
#include "TDM.h"

#include <QFile>
#include <QTemporaryDir>

namespace velmar::pruebas {

inline bool conectarDataModule(TDM &tdm, const BaseDePrueba &base, const QTemporaryDir &carpeta) {
    QFile udl(carpeta.filePath(QStringLiteral("Velmar.UDL")));
    if (!udl.open(QIODevice::WriteOnly)) return false;
    udl.write("[oledb]\r\n" + base.cadenaConexion().toUtf8() + "\r\n");
    udl.close();
    tdm.CarpetaPrograma = carpeta.path();
    if (!tdm.Conectar()) return false;
    tdm.Sesion.IdCompania = tdm.Sesion.IdSucursal = 1;
    return true;
}

} // namespace velmar::pruebas
