#pragma once
// What the report windows' tests share: the server's date fixed on the day of the cases, and a
// report window opened by its id in the main window's area with its output recorded.
#include "ConVentanaPrincipal.h"
#include "SalidaGrabada.h"
#include "VentanasReportes.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmar::pruebas {

inline void fijarFechaDelServidor(db::Conexion &cx, const QDate &dia) {
    const QString d = dia.toString(Qt::ISODate);
    cx.ejecutar(QStringLiteral("DROP VIEW VW_ServidorFecha"));
    cx.ejecutar(cx.motor() == db::Motor::SQLite
                    ? QStringLiteral("CREATE VIEW VW_ServidorFecha AS SELECT '%1' AS Fecha, '%1T09:00:00.000' AS "
                                     "FechaConHora")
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

} // namespace velmar::pruebas
