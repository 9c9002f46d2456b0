#pragma once
// Courier waybills as the package tracking reads them: the packages of one waybill or of a filter,
// each package's status history, and the shipping summary of a waybill that the bill of lading and
// the air waybill print, with its weights and measure computed exactly.
#include "Conexion.h"
#include "Sesion.h"

#include <QDate>
#include <QVariant>
#include <vector>

namespace velmar {

// A decimal number kept exact: `valor` units of 10^-`escala`.
struct Decimal {
    __int128 valor = 0;
    int escala = 0;
    // Without trailing zeros ("27.2155422", "0.5788", "60").
    QString texto() const;
};

struct ResumenDeGuia {
    int IdSucursal = 0;
    QString SucursalNombre, SucursalDireccion, GuiaMadre, Guia, RecibeNombre, RecibeDireccion, SucursalDestinoNombre,
        SucursalDestinoDireccion, PuertoOrigen, PuertoDestino;
    QVariant Logo;
    int CantPaquetes = 0;
    Decimal Libras, Kilogramos, P3;
    Dinero CollectInUsd;
};

class RastreoDePaquetes {
public:
    RastreoDePaquetes(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

    // The columns of both package lists, in their order.
    static const QStringList &columnas();
    struct Consulta {
        QString sql;
        db::Parametros parametros;
    };
    // The packages of one waybill of the session's company, by package number.
    Consulta paquetesPorGuia(const QString &guia) const;
    // The session company's packages whose consignee's code and name begin with the texts, dated
    // between the two days; newest first.
    Consulta paquetesPorFiltro(const QString &codigo, const QString &nombre, const QDate &desde,
                               const QDate &hasta) const;
    // The status rows of one package, newest first: Fecha, Ubicacion, Estatus.
    Consulta estatus(int idSucursal, int idDocumento, const QString &guia, const QString &paquete) const;

    // One row per branch, master waybill, waybill, consignee and ports of the waybill in the session's
    // company; none when its consignee is no customer.
    std::vector<ResumenDeGuia> resumen(const QString &guia);

private:
    db::Conexion &cx_;
    Sesion sesion_;
};

} // namespace velmar
