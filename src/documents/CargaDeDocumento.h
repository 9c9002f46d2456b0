#pragma once
// Brings a document into the work rows of a sales document: a saved document of the window's own
// kind for modification, or a quotation, sales order or delivery note imported into a new one.
// An import takes what the source has not yet delivered: each line comes in with the quantity not
// yet received, its amounts recomputed when part of it was.
#include "Conexion.h"
#include "DocumentoVenta.h"
#include "TotalesDeDocumento.h"

#include <optional>

namespace velmar {

struct ResultadoCarga {
    int IdTransaccion = 0;     // the work id the document now sits under
    bool encontrado = false;   // the saved document or the source exists
    bool modificacion = false; // FNuevo off: a saved document of the window's kind, to be saved back
    int ultimaLinea = 0;       // FUltimaLinea: the largest line id of the work lines, 0 without lines
    std::optional<Totales> totales;
};

class CargaDeDocumento {
public:
    // The kinds an import reads from Ordenes.
    static constexpr int IdOrdenDeVenta = 12, IdConduce = 15, IdCotizacion = 16;
    static bool esImportacion(int idDocumentoOrigen);

    // `calcularLinea` recomputes the lines of which part was already received, and the totals.
    CargaDeDocumento(db::Conexion &c, DocumentoVenta &documento, CalculoDeLinea calcularLinea);

    // A source kind (12, 15, 16): a new document takes the source's header and lines, keeping its
    // own ids, date and number preview, and no serial numbers. Any other kind: the saved document
    // of that kind is loaded for modification. The totals are recomputed; for a delivery note
    // while stock is reserved, a reminder follows once the lines are in. A document that is not
    // there leaves a new, empty document.
    ResultadoCarga CargarDocumento(int IdTransaccion, int IdDocumentoOrigen);

    static QString avisoConduce();
    // A delivery note filled from an invoice: that invoice sold its goods, no other may.
    static const QString MensajeConduceDeFactura;
    static bool conduceDeFactura(db::Conexion &c, const Sesion &s, int idOrden);

    // A copy of the saved document of the current kind into a new document: its header (own links
    // and fiscal type, no number or NCF) and its lines under new line ids, without serial numbers,
    // line links or plans. A document that is not there leaves a new, empty document.
    ResultadoCarga DuplicarDocumento(int IdTransaccion);
    // Work rows another engine filled under the current work id (a return's import), read as a load.
    ResultadoCarga Cargado(bool encontrado);

private:
    void terminar(ResultadoCarga &r);
    bool duplicar(int idTransaccion);
    bool importar(int idOrden, int idDocumentoOrigen);
    void importarLineas(int idOrden, int idDocumentoOrigen, const QString &idMoneda, Dinero pctImpuesto);

    db::Conexion &cx_;
    DocumentoVenta &doc_;
    CalculoDeLinea calcularLinea_;
};

} // namespace velmar
