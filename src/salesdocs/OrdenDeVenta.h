#pragma once
// The sales order's own steps on the order family's engine: the save into Ordenes under a new
// IdOrden (the work id keys only the work rows), the load of a saved order for modification, the
// import of a quotation into a new order, and the void. Approved and rejected orders are not
// modified. No window: refusals come back as values.
#include "DocumentoDeOrden.h"
#include "EstadoDeDocumento.h"

#include <memory>
#include <optional>
#include <variant>

namespace velmar {

inline constexpr PerfilDocumento perfilOrdenDeVenta{
    12, 205, 5, 5,
    // The order never locks its customer.
    "BloquearCliente", nullptr, "IdCliente", &Sesion::IdCliente, "fmOrdenDeVenta", "acVentOrdenDeVenta",
    "ORDEN DE VENTA", "ORDEN DE VENTA", false, EfectoInventario::Ninguno, EfectoCxc::Ninguno};

// A new order or delivery note: the engine's new document, its term the session's purchase term
// when neither the branch's sales term nor the default customer gave one.
ResultadoNuevaOrden nuevoConTerminoDeCompra(DocumentoDeOrden &doc);

class OrdenDeVenta {
public:
    static constexpr int IdDocumento = 12, IdCotizacion = 16;

    explicit OrdenDeVenta(DocumentoDeOrden &documento) : doc_(documento) {}
    OrdenDeVenta(db::Conexion &c, Sesion sesion, std::optional<QDateTime> fechaDocumento = std::nullopt);

    DocumentoDeOrden &documento() { return doc_; }
    ResultadoNuevaOrden nuevoDocumento() { return nuevoConTerminoDeCompra(doc_); }

    // The refusal of the action on a saved order as it is now: a modification refuses a void,
    // approved or rejected order, then a posted one.
    std::optional<RechazoDeEstado> verificar(Operacion operacion, int idOrden);
    // Writes the work rows in one transaction. A modification re-checks the saved order's status
    // under its lock first and gives its refusal without writing.
    std::variant<OrdenGuardada, RechazoDeEstado> grabar();
    // A saved order into the work rows (under the current work id) for modification.
    bool cargarDocumento(int idOrden);
    // The refusal of importing the quotation: void, or not there.
    std::optional<RechazoDeEstado> verificarCotizacion(int idCotizacion);
    // A saved quotation's content into the new order, linked to it; the order keeps its own date and
    // number preview. The quotation is not touched.
    bool importarCotizacion(int idCotizacion);
    std::optional<RechazoDeEstado> anular(int idOrden, const std::optional<QString> &marca = std::nullopt) {
        return doc_.anularGuardado(idOrden, marca);
    }

    // "... es nulo, aprobada o rechazada!."
    static RechazoDeEstado rechazoPorEstado();

private:
    std::unique_ptr<DocumentoDeOrden> propio_;
    DocumentoDeOrden &doc_;
};

} // namespace velmar
