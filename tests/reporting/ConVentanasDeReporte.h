#pragma once
// The main window over the core and reporting windows, the server's date at 20/03/2007 9:00, and a
// person's ways with a report window: open it by id with the output recorded, click its bar, tick a
// box, type over a box, and read a column of its last run.
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "DatosDeReporte.h"
#include "SalidaGrabada.h"
#include "VentanaDeReporte.h"
#include "VentanasReportes.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <memory>

namespace velmar::pruebas {

// A document header of the cases: type, number, customer or supplier, and its day (5 March 2007).
inline DatosDeReporte::Cabecera cab(int doc, int numero, const QString &contacto, QDate fecha = QDate(2007, 3, 5)) {
    DatosDeReporte::Cabecera h;
    h.IdDocumento = doc;
    h.Numero = numero;
    h.IdContacto = contacto;
    h.Fecha = fecha;
    return h;
}

class ConVentanasDeReporte : public ConVentanaPrincipal {
protected:
    // Before the login: the windows, and the server's date of the cases.
    void prepararReportes() {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        vm().ejecutar(QStringLiteral("DROP VIEW VW_ServidorFecha"));
        vm().ejecutar(vm().motor() == db::Motor::SQLite
                          ? QStringLiteral("CREATE VIEW VW_ServidorFecha AS SELECT '2007-03-20' AS Fecha, "
                                           "'2007-03-20T09:00:00.000' AS FechaConHora")
                          : QStringLiteral("CREATE VIEW VW_ServidorFecha AS SELECT DATE '2007-03-20' AS Fecha, "
                                           "TIMESTAMP '2007-03-20 09:00:00' AS FechaConHora"));
    }
    template <class T> T *abrir(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        T *v = marco ? qobject_cast<T *>(marco->widget()) : nullptr;
        if (v) v->salida = &salida;
        return v;
    }
    static void clicEn(VentanaDeReporte *v, QAction *a) { clic(v->dxBar->widgetForAction(a)); }
    // On its box, as a person clicks it: the rest of a stretched row does not toggle it.
    static void marcarCasilla(QAbstractButton *c) {
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    }
    // Types over what the box holds; nothing typed empties it.
    static void escribirEn(QWidget *caja, const QString &texto) {
        reescribir(caja, texto);
        if (texto.isEmpty()) pulsar(Qt::Key_Delete);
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
