#pragma once
// The delivery note's own steps on the order family's engine: the credit-limit question, the save
// into Ordenes, the load of a saved note for modification, the import of a saved invoice or exit
// adjustment into a new note (linked to an invoice only; the source is not touched) and the void. A delivery
// note moves no stock and no ledger, and takes its IdOrden only when it is saved. No window:
// refusals and questions come back as values.
#include "DocumentoDeOrden.h"
#include "EstadoDeDocumento.h"

#include <memory>
#include <optional>
#include <variant>

namespace velmar {

inline constexpr PerfilDocumento perfilConduce{15,
                                               207,
                                               7,
                                               7,
                                               "BloquearCliente",
                                               nullptr,
                                               "IdCliente",
                                               &Sesion::IdCliente,
                                               "fmConduce",
                                               "acVentConduce",
                                               "CONDUCE",
                                               "CONDUCE",
                                               false,
                                               EfectoInventario::Ninguno,
                                               EfectoCxc::Ninguno};

class Conduce {
public:
    static constexpr int IdDocumento = 15, IdFactura = 4, IdAjusteDeSalida = 18;

    explicit Conduce(DocumentoDeOrden &documento) : doc_(documento) { doc_.sinIdHastaGrabar(); }
    Conduce(db::Conexion &c, Sesion sesion, std::optional<QDateTime> fechaDocumento = std::nullopt);

    DocumentoDeOrden &documento() { return doc_; }
    ResultadoNuevaOrden nuevoDocumento();

    // The question to ask before the save when the note's total and the customer's open balance go
    // strictly above the customer's credit limit, read now; nothing when the limit is 0 or less
    // or the customer owes nothing.
    std::optional<QString> excesoDeCredito();
    static QString preguntaDeCredito();
    // Writes the work rows in one transaction; a modification re-checks the saved note's status first.
    std::variant<OrdenGuardada, RechazoDeEstado> grabar();
    // A saved note into the work rows for modification.
    bool cargarDocumento(int idOrden);
    // The refusal of importing the saved document of the kind (4 or 18): void, or not there.
    std::optional<RechazoDeEstado> verificarOrigen(int idDocumento, int idTransaccion);
    // The saved invoice or exit adjustment's currency, amounts, reference, comment and lines (and,
    // but for an adjustment, its customer) into the new note, which keeps its date and number preview.
    bool importar(int idDocumento, int idTransaccion);
    std::optional<RechazoDeEstado> anular(int idOrden, const std::optional<QString> &marca = std::nullopt) {
        return doc_.anularGuardado(idOrden, marca);
    }

private:
    std::unique_ptr<DocumentoDeOrden> propio_;
    DocumentoDeOrden &doc_;
};

} // namespace velmar
