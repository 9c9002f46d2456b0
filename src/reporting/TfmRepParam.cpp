#include "TfmRepParam.h"

#include "AlmacenDisenos.h"
#include "DocumentoPaginado.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmVistaPreliminar.h"

#include <QFileInfo>

namespace velmar {

TfmRepParam::TfmRepParam(TDM &tdm, QWidget *duenio) : QDialog(duenio), tdm_(tdm) {
    setObjectName(QStringLiteral("fmRepParam"));
    setWindowTitle(QStringLiteral("Parámetros del Reporte"));
}

void TfmRepParam::EjecutarReporte(const QString &IdReporte) {
    mostrar(IdReporte);
    deleteLater();
}

void TfmRepParam::mostrar(const QString &IdReporte) {
    bool numero = false;
    const int id = IdReporte.trimmed().toInt(&numero);
    const auto fila =
        numero ? tdm_.Velmar().primeraFila(QStringLiteral("SELECT Nombre, Reporte FROM Reportes WHERE idReporte = :id"),
                                           {{"id", id}})
               : std::nullopt;
    if (!fila) return;
    const QString nombre = fila->value(0).toString();
    const QString archivo = fila->value(1).toString();
    // The file was picked on another system: its folder may use either separator.
    const QString base = QFileInfo(QString(archivo).replace(u'\\', u'/')).completeBaseName();
    AlmacenDisenos almacen(tdm_.Velmar());
    const int elemento = base.isEmpty() ? 0 : almacen.elementoPorNombre(base);
    if (!elemento) {
        Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("No se encontro archivo ") + archivo,
                            QMessageBox::Ok);
        return;
    }
    QString mensaje;
    const auto documento = almacen.paginar(elemento, tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, &mensaje);
    if (!documento) return Mensajes::advertencia(mensaje);
    TfmVistaPreliminar vista(parentWidget());
    vista.setWindowTitle(QStringLiteral("Vista Preliminar - ") + nombre);
    vista.asignarDocumento(documento.get());
    vista.fijarTextoEstado(nombre);
    vista.mostrar();
}

} // namespace velmar
