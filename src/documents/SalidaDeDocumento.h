#pragma once
// The document output service: a saved document of any kind printed through the branch's copy rows
// (or previewed), or written to PDF and handed to the e-mail dialog, with the branch's layout file
// of the window in place of the built-in layout, and one print-log row each time it went out. A
// kind of document only gives its print data and its layout (DatosDeImpresion).
#include "Correo.h"
#include "Diseno.h"
#include "DocumentoPaginado.h"
#include "FuenteDatos.h"
#include "ResultadoSalida.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSqlQuery;
class QWidget;

namespace velmar {

class SalidaDeImpresion;
class TDM;

// What one kind of document gives the output service.
class DatosDeImpresion {
public:
    virtual ~DatosDeImpresion() = default;
    // The report's name in the layout file names ("ppRTrans").
    virtual QString informe() const = 0;
    virtual Diseno incorporado() const = 0;
    // One row per line of the saved document, with every column a layout file may bind.
    virtual std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) = 0;
    // The e-mail's words and the document's number column.
    virtual DocumentoParaEmail tipoEmail() const = 0;
    virtual QString columnaNumero() const { return QStringLiteral("Numero"); }
    // The number the e-mail's body names, when it is not the file's.
    virtual QString columnaNumeroDelCuerpo() const { return columnaNumero(); }
    // The column holding the customer or supplier code the e-mail goes to.
    virtual QString columnaContacto() const { return QStringLiteral("IdContacto"); }
    // The recipient's address for that code.
    virtual QString correoDe(TDM &tdm, const QString &contacto) const = 0;
    // Whether each time it goes out is written to the print log.
    virtual bool conBitacora() const { return true; }
    // Whether an e-mail of it is written to the print log (an account statement is no document).
    virtual bool emailConBitacora() const { return true; }
    // Further data sets a layout file may bind, by pipeline name.
    virtual std::vector<std::pair<QString, std::unique_ptr<FilasEnMemoria>>> otros(int IdDocumento, int IdTransaccion) {
        (void)IdDocumento;
        (void)IdTransaccion;
        return {};
    }
};

class SalidaDeDocumento {
public:
    // `ventana` names the layout files ("fmFacturacion"); `salida` replaces the preview and CUPS in
    // tests. Lives as long as the window: a layout file once loaded stays in use while the file
    // of a later purpose is missing.
    SalidaDeDocumento(TDM &tdm, DatosDeImpresion &datos, QString ventana, SalidaDeImpresion *salida = nullptr);

    // Preview when the kind has no copy rows, else every copy on its printer slot; then the log.
    // `textoEstado` is the preview's status text (the window's caption). A failure is shown unless
    // `avisar` is false (the caller reports it).
    ResultadoSalida Imprimir(int IdDocumento, int IdTransaccion, const QString &textoEstado, bool avisar = true);
    // The copy rows one copy at a time, each followed by `trasCadaCopia` with its printer (empty
    // after the preview, when there are none); false from it stops the rest (RutaDeImpresion).
    ResultadoSalida ImprimirCopiaPorCopia(int IdDocumento, int IdTransaccion, const QString &textoEstado,
                                          const std::function<bool(const QString &impresora)> &trasCadaCopia);
    // As Imprimir, but each copy of a row is a print job of its own (a row of 2 copies, two jobs);
    // one print-log row once anything went out.
    ResultadoSalida ImprimirCadaCopia(int IdDocumento, int IdTransaccion, const QString &textoEstado);
    // One copy on that printer (the default one when empty), without a dialog.
    ResultadoSalida ImprimirEn(int IdDocumento, int IdTransaccion, const QString &impresora);
    // Always the preview, whatever the copy rows (a count sheet), then the log.
    ResultadoSalida VistaPreliminar(int IdDocumento, int IdTransaccion, const QString &textoEstado);
    // The PDF named after the document's number (characters that would leave the folder become
    // "_") in the e-mail folder, the e-mail dialog with it, then the log.
    ResultadoSalida EnviarPorEmail(int IdDocumento, int IdTransaccion, QWidget *padre = nullptr, bool avisar = true);

    // The pages of a document as the next print or PDF would lay them out; the e-mail layout
    // with `paraEmail`.
    std::unique_ptr<DocumentoPaginado> paginar(int IdDocumento, int IdTransaccion, bool paraEmail = false);
    // The print job's name; the layout's name when empty.
    QString titulo;
    // Whether a print writes its print-log row (some kinds keep no log).
    bool registrar = true;
    // The last print data read (its first row): what the e-mail needs after the pages.
    const QVariantList &primeraFila() const { return primera_; }

private:
    // The print-log row of the document, by the session's user now.
    void anotarImpreso(int IdDocumento, int IdTransaccion);

    TDM &tdm_;
    DatosDeImpresion &datos_;
    QString ventana_;
    SalidaDeImpresion *salida_;
    std::optional<Diseno> cargado_;
    QStringList campos_;
    QVariantList primera_;
};

// Every row of an executed query as print data, under the query's column names.
std::unique_ptr<FilasEnMemoria> filasLeidas(QSqlQuery &consulta);

// After a document was saved and its print failed: "No fue posible imprimir este documento, pero el
// mismo fue aplicado satisfactoriamente!. Ver error?", and Yes shows `error`.
void preguntarImpresionFallida(const QString &error);

} // namespace velmar
