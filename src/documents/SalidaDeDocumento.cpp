/*
 * Lays out a saved document and sends its pages to the printers, the preview or an e-mail. The
 * output methods start in paginar, which reads the print data anew and remembers its column names
 * and first row, because the e-mail needs the number and the contact after the rows are gone.
 * Printing then goes through RutaDeImpresion, while the preview and the e-mail are handed over
 * here. The print-log row comes after the output, and the kind of document and the `registrar`
 * switch decide whether a print or preview gets one.
 */
#include "SalidaDeDocumento.h"

#include "ImpresionDocumento.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"
#include "TfmDlgEmail.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

SalidaDeDocumento::SalidaDeDocumento(TDM &tdm, DatosDeImpresion &datos, QString ventana, SalidaDeImpresion *salida)
    : tdm_(tdm), datos_(datos), ventana_(std::move(ventana)), salida_(salida) {}

std::unique_ptr<DocumentoPaginado> SalidaDeDocumento::paginar(int IdDocumento, int IdTransaccion, bool paraEmail) {
    const std::unique_ptr<FilasEnMemoria> filas = datos_.leer(IdDocumento, IdTransaccion);
    // The rows are freed when this method returns, so the column names and the first row are
    // copied into members. With no rows primera_ stays empty, and later lookups give empty text.
    campos_ = filas->campos();
    primera_.clear();
    if (filas->primero())
        for (int i = 0; i < campos_.size(); ++i)
            primera_ << filas->valor(i);
    DocumentoAImprimir documento;
    documento.ventana = ventana_;
    documento.informe = datos_.informe();
    // The layout last loaded from a file stays while the file of this purpose is missing.
    documento.incorporado = cargado_ ? *cargado_ : datos_.incorporado();
    // The document only borrows the rows, as it does the further data sets below. `filas` and
    // `otros` must therefore stay alive until the layout call returns.
    documento.lineas = filas.get();
    const auto otros = datos_.otros(IdDocumento, IdTransaccion);
    for (const auto &otro : otros)
        documento.otros.emplace_back(otro.first, otro.second.get());
    documento.IdDocumento = IdDocumento;
    documento.titulo = titulo.isEmpty() ? documento.incorporado.nombre : titulo;
    // cargado_ goes in by address so that a layout read from a file during this call is there for
    // the next one.
    return ImpresionDocumento(tdm_, salida_).paginar(documento, paraEmail, &cargado_);
}

ResultadoSalida SalidaDeDocumento::Imprimir(int IdDocumento, int IdTransaccion, const QString &textoEstado,
                                            bool avisar) {
    const auto paginas = paginar(IdDocumento, IdTransaccion);
    // An id here asks the print route for the log row; nullopt prints without one.
    const std::optional<int> bitacora =
        registrar && datos_.conBitacora() ? std::optional<int>(IdTransaccion) : std::nullopt;
    return RutaDeImpresion(tdm_, salida_).Imprimir(IdDocumento, *paginas, textoEstado, bitacora, avisar);
}

ResultadoSalida SalidaDeDocumento::ImprimirCopiaPorCopia(int IdDocumento, int IdTransaccion, const QString &textoEstado,
                                                         const std::function<bool(const QString &)> &trasCadaCopia) {
    const auto paginas = paginar(IdDocumento, IdTransaccion);
    return RutaDeImpresion(tdm_, salida_).ImprimirCopiaPorCopia(IdDocumento, *paginas, textoEstado, trasCadaCopia);
}

void SalidaDeDocumento::anotarImpreso(int IdDocumento, int IdTransaccion) {
    tdm_.AgregarImpreso(tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, IdDocumento, IdTransaccion, tdm_.Sesion.Usuario,
                        tdm_.FechaHoraServidor());
}

ResultadoSalida SalidaDeDocumento::ImprimirCadaCopia(int IdDocumento, int IdTransaccion, const QString &textoEstado) {
    // Set by the first copy that comes out. If copy 1 prints and copy 2 fails, the error is shown
    // and the document is still logged, once.
    bool salio = false;
    const ResultadoSalida r = ImprimirCopiaPorCopia(IdDocumento, IdTransaccion, textoEstado, [&salio](const QString &) {
        salio = true;
        return true;
    });
    if (!r) Mensajes::error(r.mensaje);
    if (salio && registrar && datos_.conBitacora()) anotarImpreso(IdDocumento, IdTransaccion);
    return r;
}

ResultadoSalida SalidaDeDocumento::ImprimirEn(int IdDocumento, int IdTransaccion, const QString &impresora) {
    const auto paginas = paginar(IdDocumento, IdTransaccion);
    return RutaDeImpresion(tdm_, salida_).ImprimirEn(*paginas, impresora);
}

ResultadoSalida SalidaDeDocumento::VistaPreliminar(int IdDocumento, int IdTransaccion, const QString &textoEstado) {
    const auto paginas = paginar(IdDocumento, IdTransaccion);
    // Stands in for the real preview when the constructor got no replacement.
    SalidaReal real;
    (salida_ ? *salida_ : real).vistaPreliminar(*paginas, textoEstado);
    if (registrar && datos_.conBitacora()) anotarImpreso(IdDocumento, IdTransaccion);
    return {};
}

ResultadoSalida SalidaDeDocumento::EnviarPorEmail(int IdDocumento, int IdTransaccion, QWidget *padre, bool avisar) {
    // Must run before the lookups below, which read the campos_ and primera_ it fills.
    const auto paginas = paginar(IdDocumento, IdTransaccion, true);
    const auto columna = [this](const QString &nombre) {
        const qsizetype i = campos_.indexOf(nombre);
        return i < 0 ? QString() : primera_.value(i).toString();
    };
    const QString numero = columna(datos_.columnaNumero());
    const QString contacto = columna(datos_.columnaContacto());
    const TextosEmail textos =
        textosEmail(datos_.tipoEmail(), archivoDeNumero(columna(datos_.columnaNumeroDelCuerpo())));
    // The qualified name is needed: inside the class, EnviarPorEmail alone would find this method
    // and not the free function.
    const ResultadoSalida r =
        velmar::EnviarPorEmail(tdm_, *paginas, textos, archivoDeNumero(numero), datos_.correoDe(tdm_, contacto), padre);
    // A failed result returns before the log, so the log holds no e-mail that did not go out.
    if (!r) {
        if (avisar) Mensajes::error(r.mensaje);
        return r;
    }
    if (datos_.emailConBitacora()) anotarImpreso(IdDocumento, IdTransaccion);
    return r;
}

std::unique_ptr<FilasEnMemoria> filasLeidas(QSqlQuery &consulta) {
    const QSqlRecord r = consulta.record();
    QStringList campos;
    for (int i = 0; i < r.count(); ++i)
        campos << r.fieldName(i);
    // Values are added in the order of these names, so a column keeps the same index in both.
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    while (consulta.next()) {
        QVariantList fila;
        for (int i = 0; i < campos.size(); ++i)
            fila << consulta.value(i);
        filas->agregar(std::move(fila));
    }
    return filas;
}

void preguntarImpresionFallida(const QString &error) {
    if (Mensajes::preguntar(TipoMensaje::Advertencia,
                            QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                           "satisfactoriamente!. Ver error?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        Mensajes::error(error);
}

} // namespace velmar
