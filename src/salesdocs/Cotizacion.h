#pragma once
// The quotation's own steps on the order family's engine: the save (new document, new version,
// modification) in one transaction, the load for modification, a new version with the same
// number, a duplicate under a new number, and the void. No window: refusals come back as values.
#include "DocumentoDeOrden.h"
#include "EstadoDeDocumento.h"

#include <QDateTime>
#include <memory>
#include <optional>
#include <variant>

namespace velmar {

inline constexpr PerfilDocumento perfilCotizacion{16, 212, 12, 12,
                                                  // The quotation never locks its customer.
                                                  "BloquearCliente", nullptr, "IdCliente", &Sesion::IdCliente,
                                                  "fmCotizacion", "acVentCotizacion", "COTIZACION", "COTIZACION", false,
                                                  EfectoInventario::Ninguno, EfectoCxc::Ninguno};

struct CotizacionGrabada {
    int IdOrden = 0;
    int Numero = 0;
    int Version = 1;
    QString strNumero;
    QDateTime Fecha;
};

class Cotizacion {
public:
    static constexpr int IdDocumento = 16;

    // Over the order engine of a window.
    explicit Cotizacion(DocumentoDeOrden &documento) : doc_(documento) {}
    // With an order engine of its own.
    Cotizacion(db::Conexion &c, Sesion sesion, std::optional<QDateTime> fechaDocumento = std::nullopt);

    DocumentoDeOrden &documento() { return doc_; }
    // The document in the work rows is a new version of a saved quotation (Crear Version).
    bool EsVersion() const { return esVersion_; }

    // A new document; clears the version mark.
    ResultadoNuevaOrden nuevoDocumento();

    // The checks of the save in their order, on the work rows as they stand; the first refusal's
    // text (a warning). Lines without a product are removed first.
    std::optional<QString> validar();
    // Writes the work rows in one transaction, the branch's turn taken first: the number (or the
    // next version of the number) taken inside it, the header and the lines (a modification keeps
    // the ids of its stored lines, copiarLineasDeOrden). A modification re-checks the saved row's
    // status first and gives its refusal without writing. Database errors are thrown; the
    // transaction is then rolled back and the work rows are as they were.
    std::variant<CotizacionGrabada, RechazoDeEstado> grabar();

    // The refusal of the action on a saved quotation as it is now.
    std::optional<RechazoDeEstado> verificar(Operacion operacion, int idOrden);
    // The masked number of a saved quotation.
    QString strNumero(int idOrden);

    // A saved quotation into a new document's work rows for modification; false when not found.
    bool cargarDocumento(int idOrden);
    // A new document with the saved quotation's number and content, its version the next one.
    bool crearVersion(int idOrden);
    // A new document with the saved quotation's content under the new document's number.
    bool duplicarDocumento(int idOrden);
    // Voids the saved quotation in one transaction: status "N", reference "Nulo", totals and line
    // amounts 0; the refusal when it is void already or, given the mark it had when found, changed
    // since.
    std::optional<RechazoDeEstado> anular(int idOrden, const std::optional<QString> &marca = std::nullopt);

private:
    bool copiar(int idOrden, bool conNumero);
    ClaveDocumento clave(int idOrden) const;

    std::unique_ptr<DocumentoDeOrden> propio_;
    DocumentoDeOrden &doc_;
    bool esVersion_ = false;
};

} // namespace velmar
