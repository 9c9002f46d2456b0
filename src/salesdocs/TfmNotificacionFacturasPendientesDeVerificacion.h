#pragma once
// The invoices and point-of-sale sales of the session branch nobody has verified for dispatch
// yet: marked notified, and handed to the dispatch verification when the user asks.
#include "TfmCola.h"

namespace velmar {

class TfmNotificacionFacturasPendientesDeVerificacion : public TfmCola {
    Q_OBJECT
public:
    static constexpr int IdVentana = 224;
    explicit TfmNotificacionFacturasPendientesDeVerificacion(TDM &tdm, QWidget *padre = nullptr);

    QAction *dxNotificado;

    void NotificadoClick();

    // The pending list's query, as the queue runs it (the benchmark measures it).
    static Filtro porNotificar(int IdCompania, int IdSucursal);
    static std::vector<ColumnaLista> columnas();
    static QStringList clave() { return {QStringLiteral("IdDocumento"), QStringLiteral("IdTransaccion")}; }
};

} // namespace velmar
