#pragma once
// Batch printing of saved documents: which documents of one kind a date, number and user range
// takes, the number range it proposes, the layout file and data text of each kind, and the pages
// of the whole run. The dialog that asks for the ranges only binds these.
#include "Diseno.h"
#include "DocumentosEnSerie.h"
#include "FuenteDatos.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace velmar {

class TDM;

struct CriteriosDeLote {
    int IdDocumento = 0;
    QDate FDesde, FHasta;
    int NDesde = 0, NHasta = 0;
    QString Usuario; // as typed; trimmed and followed by "%"
    bool IncluirNulos = false;
};

struct DocumentoDeLote {
    int IdCompania = 0, IdSucursal = 0, IdDocumento = 0, IdTransaccion = 0;
};

// The lowest and highest number of the dates and the user; 0 where there is none.
struct RangoDeLote {
    int Desde = 0, Hasta = 0;
};

// The data texts a document kind prints with.
enum class TextoDeLote { Ninguno, Factura, FacturaPorProducto, Recibo, Ajuste, DevolucionDeVenta, DevolucionDeCompra };

// The layout file (program folder + "Documentos/" + branch + "_" + ventana + "_" + informe +
// ".rtm") and the data text of a kind; a kind without either keeps empty names and no text.
struct PlantillaDeLote {
    QString ventana, informe;
    TextoDeLote texto = TextoDeLote::Ninguno;
};

class ImpresionPorLote {
public:
    explicit ImpresionPorLote(TDM &tdm) : tdm_(tdm) {}

    std::vector<DocumentoDeLote> BuscarDocumentos(const CriteriosDeLote &c) const;
    // Void documents count too.
    RangoDeLote CalcularRango(const CriteriosDeLote &c) const;
    // With `etiqueta`, the invoice's own label file; the kind's file otherwise.
    static PlantillaDeLote PrepararPlantilla(int IdDocumento, bool etiqueta, const QString &companiaNombre);

    // One row per line of the document, under the text's columns.
    std::unique_ptr<FilasEnMemoria> leer(TextoDeLote texto, const DocumentoDeLote &documento) const;
    static const QStringList &columnas(TextoDeLote texto);

    // The letter layout of every kind, and the label with the number as a bar code.
    static Diseno incorporadoDocumento();
    static Diseno incorporadoEtiqueta();

    // Every document of the run laid out once, in number order, each with its kind's layout file
    // when it exists; none when the kind has no data text.
    std::unique_ptr<DocumentosEnSerie> paginar(const CriteriosDeLote &c, bool etiqueta, const QString &titulo) const;

private:
    TDM &tdm_;
};

// The batch dialog as the windows open it through the window registry.
class DialogoPorLote {
public:
    virtual ~DialogoPorLote() = default;
    virtual int Mostrar(int IdDocumento) = 0;
};

// Opens the registered batch dialog for the kind, owned by `padre` and freed afterwards; nothing
// when it is not registered.
void AbrirImpresionPorLote(QWidget *padre, int IdDocumento);

} // namespace velmar
