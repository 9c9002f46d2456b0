#pragma once
// The document-level arithmetic of every document that prices lines: the header totals summed from
// the work lines, the tax withholding, the customer's discount and increment conditions, the product
// offers, the trim of lines to the stock and the confirmation of a zero total. The arithmetic of a
// single line is not here: whenever a step changes a line's quantity, price or discount, the line
// is handed to the line calculation the window wires in.
#include "Conexion.h"
#include "Sesion.h"

#include <QSqlRecord>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace velmar {

// Where a family of documents keeps its work rows.
struct TablasDeTrabajo {
    QString encabezado;      // TransaccionesTemp
    QString lineas;          // TransaccionesDetalleTemp
    QString id;              // IdTransaccion: the work id, also the id of the saved document
    QString idLinea;         // IdTransaccionDetalle
    QString lineasGuardadas; // TransaccionesDetalle: the saved lines a modification gives back to stock
    QString tocada;          // eCantidad: marks a line whose quantity was cut; empty where lines have none
    bool restaRetencion;     // the withholding is taken off TotalGeneral

    static const TablasDeTrabajo &transacciones();
    static const TablasDeTrabajo &ordenes();
};

// The document being edited: its family, its type and its work id; when a saved document is being
// modified, its saved id.
struct DocumentoDeTrabajo {
    const TablasDeTrabajo *tablas = &TablasDeTrabajo::transacciones();
    int IdDocumento = 0;
    int id = 0;
    std::optional<int> idGuardado;
};

struct Totales {
    bool hayLineas = false;
    Dinero SubTotal; // price x quantity before discount and tax; shown, not stored
    Dinero TotalDescuento, TotalImpuesto;
    Dinero Retencion; // part of the tax the customer retains; not stored
    Dinero TotalGeneral;
};

// What the line calculation needs of a line, and what it gives back.
struct EntradaDeLinea {
    Dinero Cantidad, Valor, pctDescuento;
    bool ConImpuesto = false;
    Dinero pctImpuesto; // the header's
};
struct ImportesDeLinea {
    Dinero Descuento, Impuesto, Total;
};
using CalculoDeLinea = std::function<ImportesDeLinea(const EntradaDeLinea &)>;

struct LineaParaOferta {
    QString IdProducto;
    Dinero Cantidad, Unidad, Valor;
};

struct Oferta {
    Dinero Cantidad; // 0: no offer
    // "Oferta = 2", or empty when there is no offer.
    QString texto() const;
};

class TotalesDeDocumento {
public:
    TotalesDeDocumento(db::Conexion &c, Sesion sesion, DocumentoDeTrabajo documento, CalculoDeLinea calcularLinea);

    // Sums the work lines and writes TotalDescuento, TotalImpuesto and TotalGeneral to the work
    // header. On a failure shows "No fue posible sumar los totales" and returns nothing.
    std::optional<Totales> calcularTotales();
    // A header change that feeds the line arithmetic (currency, rate, tax percentage, the
    // customer's tax, the header discount): every work line recomputed through the line
    // calculation, then the totals, in one transaction. With `pctDescuento` every line takes it.
    std::optional<Totales> recalcularLineas(std::optional<Dinero> pctDescuento = std::nullopt);
    // Before a save: the lines without a product go, and the refusal when a line left has a
    // quantity of 0 or less (the save writes only lines it can count). With `ceroSeOmite` only a
    // negative one refuses: a line of 0 stays and the save leaves it out (the invoice's stock
    // trim cuts lines to 0; the clerk's own 0 is refused as it is typed).
    std::optional<QString> prepararLineasAGrabar(bool ceroSeOmite = false);
    static QString cantidadNoPositiva();
    // The same for any save, with or without a window: the work lines of `id` without a product
    // go; the refusal when a line left has a quantity of 0 or less (less than 0 with `ceroSeOmite`).
    static std::optional<QString> quitarLineasQueNoSeGraban(db::Conexion &c, const Sesion &s,
                                                            const TablasDeTrabajo &tablas, int id,
                                                            bool ceroSeOmite = false);
    // The withholding of a tax total, taken to the value decimals; 0 without a percentage.
    static Dinero calcularRetencion(Dinero totalImpuesto, Dinero pctRetencionImpuesto, int decimalesEnValores);

    // Ask for the customer's condition for the document's amount and, on Yes, apply it to every
    // line and recompute the totals. True when applied. A condition already in the document is
    // neither asked nor applied again: the discount when every line carries its percentage, the
    // increment when the work header's price Factor records it (1 + the percentage; the save
    // keeps it with the document, so a modification does not raise the prices again either).
    bool aplicarDescuentoCliente();
    bool aplicarIncrementoCliente();

    // The offer of a line: a fixed offer counts the whole times its condition fits in the base
    // units; otherwise a table band holding the units gives its quantity.
    Oferta calcularOferta(const LineaParaOferta &linea);

    // Cuts the stock-keeping lines down to the stock of their product and warehouse, in base
    // units: a line gets as many whole units as fit in what the earlier lines left. True when the
    // document total stays above 0.
    bool ajustarExistencia();

    // True when the total is above 0 or the user answers Ignore to the zero-amount question.
    bool confirmarMontoCero();

    // For a save's checks, where nobody else edits the work rows while this object lives: the
    // header is read once and the totals summed once, each kept current by this object's writes;
    // totals equal to the stored ones are not written again. `encabezado`: the work header's row as
    // the caller already read it, with the columns columnasDeEncabezado() names.
    void conservarLecturas(const QSqlRecord *encabezado = nullptr);
    static QString columnasDeEncabezado(const QString &alias);

private:
    struct Linea {
        int id = 0;
        QString IdProducto, IdAlmacen;
        EntradaDeLinea entrada;
        Dinero Unidad;
    };
    struct Encabezado {
        QString IdContacto;
        Dinero pctImpuesto, PctRetencionImpuesto;
        double Factor = 0;
        // TotalDescuento, TotalImpuesto and TotalGeneral as stored; none when one is NULL.
        std::optional<std::array<Dinero, 3>> guardados;
    };
    static Encabezado leerEncabezado(const QSqlRecord &fila);

    Totales sumar();
    Encabezado encabezado();
    std::vector<Linea> lineas(const QString &orden);
    void guardarLinea(const Linea &l, bool tocada);
    // Gross of the lines less the withholding, from freshly summed totals.
    Dinero montoDeCondicion();
    bool preguntarCondicion(const QString &clase, Dinero pct);
    Dinero existencia(const QString &idProducto, const QString &idAlmacen);
    db::Parametros clave() const;
    QString delDocumento() const;

    db::Conexion &cx_;
    Sesion sesion_;
    DocumentoDeTrabajo doc_;
    CalculoDeLinea calcularLinea_;
    bool conservar_ = false;
    std::optional<Encabezado> encabezado_;
    std::optional<Totales> sumados_;
};

} // namespace velmar
