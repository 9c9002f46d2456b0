#pragma once
// Report windows inside the main window as the report tests drive them: the reporting windows
// registered, the server's day fixed at 20/03/2007, a window opened by its id with an output that
// records what was shown or printed, and the clicks and keys a person gives.
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "DatosDeReporte.h"
#include "SalidaGrabada.h"
#include "VentanaDeReporte.h"
#include "VentanasReportes.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <memory>

namespace velmar::pruebas {

// The server's date (VW_ServidorFecha) fixed on `dia` at 9:00; after the login, which puts the
// dictionary's views back.
inline void fijarFechaDelServidor(db::Conexion &cx, const QDate &dia) {
    const QString d = dia.toString(Qt::ISODate);
    cx.ejecutar(QStringLiteral("DROP VIEW VW_ServidorFecha"));
    cx.ejecutar(cx.motor() == db::Motor::SQLite
                    ? QStringLiteral("CREATE VIEW VW_ServidorFecha AS SELECT '%1T00:00:00.000' AS Fecha, "
                                     "'%1T09:00:00.000' AS FechaConHora")
                          .arg(d)
                    : QStringLiteral("CREATE VIEW VW_ServidorFecha AS SELECT DATE '%1' AS Fecha, TIMESTAMP '%1 "
                                     "09:00:00' AS FechaConHora")
                          .arg(d));
}

// The window of `id` the dispatcher opened, its output going to `salida`; null when it is not a T.
template <class T> T *abrirReporte(TfmMain &principal, int id, SalidaGrabada &salida) {
    principal.AbrirVentana(id);
    QCoreApplication::processEvents();
    QMdiSubWindow *marco = principal.Area()->activeSubWindow();
    T *v = marco ? qobject_cast<T *>(marco->widget()) : nullptr;
    if (v) v->salida = &salida;
    return v;
}

// A document header of the cases: type, number, customer or supplier, and its day (5 March 2007).
inline DatosDeReporte::Cabecera cab(int doc, int numero, const QString &contacto, QDate fecha = QDate(2007, 3, 5)) {
    DatosDeReporte::Cabecera h;
    h.IdDocumento = doc;
    h.Numero = numero;
    h.IdContacto = contacto;
    h.Fecha = fecha;
    return h;
}

class ConReportes : public ConVentanaPrincipal {
protected:
    // Before the login: the windows; after it, the server's day that of the cases.
    void prepararReportes() {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
    }
    void despuesDeEntrar() override { fijarFechaDelServidor(vm(), QDate(2007, 3, 20)); }
    template <class T> T *abrir(int id) { return abrirReporte<T>(*principal, id, salida); }
    static void clicEn(VentanaDeReporte *v, QAction *a) { clic(v->dxBar->widgetForAction(a)); }
    // On its box, as a person clicks it: the rest of a stretched row does not toggle it.
    static void marcarCasilla(QAbstractButton *c) {
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    }
    // Ticks the rows of the given document types with a click in their check cells.
    static void marcarIds(VentanaDeReporte *v, const QList<int> &ids) {
        for (int i = 0; i < v->dxDocumentos->rowCount(); ++i)
            if (ids.contains(v->dxDocumentos->item(i, 0)->data(Qt::UserRole).toInt()))
                clicEnCelda(*v->gridDocumento, i, 0);
    }
    // Types over what the box holds; nothing typed empties it.
    static void escribirEn(QWidget *caja, const QString &texto) {
        reescribir(caja, texto);
        if (texto.isEmpty()) pulsar(Qt::Key_Delete);
    }

    // The named fields of each row of the last run joined by spaces: those of `textos` as they
    // are, the others as amounts to the cent.
    static QStringList filas(const VentanaDeReporte *v, const QStringList &campos, const QStringList &textos) {
        QStringList r;
        auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
        if (!f) return r;
        for (bool hay = f->primero(); hay; hay = f->siguiente()) {
            QStringList fila;
            for (const QString &c : campos) {
                const QVariant x = f->valor(f->indice(c));
                fila << (textos.contains(c) ? x.toString() : Dinero::desdeVariant(x).aTexto(2));
            }
            r << fila.join(u' ');
        }
        return r;
    }

    // A column of the last run's rows, in row order; amounts and quantities to two decimals, an
    // empty value as empty text.
    static QStringList columna(VentanaDeReporte *v, const char *campo) {
        static const QStringList importes{"Monto",     "Impuesto",   "BaseImponible", "Balance",
                                          "Retencion", "Existencia", "Total",         "TrasOrden",
                                          "Unidades",  "UnidadesO",  "Promedio",      "CMTotalCosto"};
        QStringList r;
        auto *filas = const_cast<FilasEnMemoria *>(v->qrRTrans());
        if (!filas) return r;
        const int i = filas->indice(QLatin1String(campo));
        const bool importe = importes.contains(QLatin1String(campo));
        for (bool hay = filas->primero(); hay; hay = filas->siguiente()) {
            const QVariant x = filas->valor(i);
            r << (x.isNull() ? QString() : importe ? Dinero::desdeVariant(x).aTexto(2) : x.toString());
        }
        return r;
    }
    DatosDeReporte &datos() {
        if (!datos_) datos_ = std::make_unique<DatosDeReporte>(vm());
        return *datos_;
    }

    std::unique_ptr<DatosDeReporte> datos_;
    SalidaGrabada salida;
};

} // namespace velmar::pruebas
