#pragma once
// The carrier dispatch without a window: the invoice "Agregar" looks up with its refusals, the
// numbering, the save in one transaction that marks each listed invoice dispatched only where nobody
// did first, and a saved dispatch read back for change.
#include "Conexion.h"
#include "EstadoDeDocumento.h"
#include "Mensajes.h"
#include "Sesion.h"

#include <QDateTime>
#include <optional>
#include <variant>
#include <vector>

namespace velmar {

// One invoice on the dispatch list.
struct LineaDeDespacho {
    int IdSucursalLink = 0, IdDocumentoLink = 0, IdTransaccionLink = 0;
    int Numero = 0;
    QDateTime Fecha;
    QString IdContacto;
    int Bultos = 1;
    QString Comentario;
    bool mismaFactura(const LineaDeDespacho &o) const {
        return IdSucursalLink == o.IdSucursalLink && IdDocumentoLink == o.IdDocumentoLink &&
               IdTransaccionLink == o.IdTransaccionLink;
    }
};

struct CabeceraDeDespacho {
    int IdTransporte = 0; // 0 until the first save
    int Numero = 0;
    QString strNumero;
    QDateTime Fecha;
    QString IdTransportista, TransportistaNombre, Referencia;
    QString Status;
};

// A refusal as the user sees it.
struct AvisoDeDespacho {
    TipoMensaje tipo = TipoMensaje::Advertencia;
    QString texto;
    bool operator==(const AvisoDeDespacho &) const = default;
};

class DespachoTransportista {
public:
    static constexpr int IdDocumento = 28;

    DespachoTransportista(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

    // The invoice `numero` of the branch and type as a new line of `lista`, or why it cannot be
    // listed: not found, not verified, void, already dispatched (unless by `idTransporte`, the saved
    // dispatch being changed, which may list it again), already listed.
    std::variant<LineaDeDespacho, AvisoDeDespacho> buscarFactura(int idSucursal, int idDocumento, const QString &numero,
                                                                 const std::vector<LineaDeDespacho> &lista,
                                                                 int idTransporte = 0);

    // Numero + 1 of the branch's counter, whatever its step; taken (stored) with `Grabar`.
    int ProximoNumero(bool Grabar);

    struct Grabado {
        int IdTransporte = 0;
        int Numero = 0;
        QString strNumero;
    };
    // Writes the dispatch in one transaction: a new one numbered, a saved one changed (its carrier's
    // name follows the carrier; invoices no longer listed lose their marks). An invoice voided or
    // dispatched by another workstation meanwhile refuses the whole save, naming the invoice and why,
    // and nothing is written; so does a saved dispatch voided meanwhile. Database errors are thrown
    // after the rollback.
    std::variant<Grabado, AvisoDeDespacho> Grabar(const CabeceraDeDespacho &cabecera,
                                                  const std::vector<LineaDeDespacho> &lineas);

    struct Cargado {
        CabeceraDeDespacho cabecera;
        std::vector<LineaDeDespacho> lineas;
    };
    std::optional<Cargado> CargarDocumento(int IdTransporte);

    static QString mensajeYaDespachado() { return QStringLiteral("Documento ya despachado!"); }
    static QString mensajeNulo() { return mensajeDeEstado("editar", "nulo"); }
    static QString mensajeFacturaNula() { return mensajeDeEstado("despachar", "nulo"); }
    // The save's refusal of one listed invoice.
    static QString mensajeDeFactura(int numero, const QString &motivo) {
        return QStringLiteral("Documento %1: %2").arg(QString::number(numero), motivo);
    }

private:
    db::Conexion &cx_;
    Sesion sesion_;
};

} // namespace velmar
