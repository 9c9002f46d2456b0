#pragma once
// The logs of the session: transactions (TransLog), printed documents (Impresos) and the print
// copies of a document type (DocumentosImpresiones).
#include "Conexion.h"

#include <QDateTime>
#include <vector>

namespace velmar {

// One copy to print, as the shared data set `qrDImpresiones` reads it.
struct CopiaImpresion {
    int IdImpresion = 0;
    int IdDocumento = 0;
    QString CopiaNombre;
    QString Impresora; // the workstation printer slot
    int Cantidad = 0;
};

class Bitacora {
public:
    explicit Bitacora(db::Conexion &c) : cx_(c) {}

    // One TransLog row: "BeginTrans", "CommitTrans" or "RollBackTrans".
    void registrarTransaccion(const QString &tipo, const QString &usuario, const QString &pantalla,
                              const QString &actividad);
    // One Impresos row with exactly these values.
    void agregarImpreso(int idCompania, int idSucursal, int idDocumento, int idTransaccion, const QString &usuario,
                        const QDateTime &fecha);
    // The copies of a document type in a company and branch, in IdImpresion order; none means
    // preview on screen.
    std::vector<CopiaImpresion> copiasDeImpresion(int idCompania, int idSucursal, int idDocumento);

private:
    db::Conexion &cx_;
};

} // namespace velmar
