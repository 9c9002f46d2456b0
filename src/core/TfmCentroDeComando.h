#pragma once
// The command centre: per module, buttons bound to the main window's actions and the module's
// reports; it slides open from a narrow strip and slides closed the same way.
#include <QMap>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace velmar {

class TfmMain;

class TfmCentroDeComando : public QWidget {
    Q_OBJECT
public:
    static constexpr int AnchoInicial = 120, AnchoFinal = 460, Alto = 345, Paso = 20, Intervalo = 35;

    TfmCentroDeComando(TfmMain &principal, QWidget *parent = nullptr);

    QTimer tCrear, tCerrar;
    QLabel *ngTitle;
    QToolButton *btDevolucion = nullptr, *btDescInc = nullptr, *sbFrezar, *sbDesFrezar, *btExecReport;
    QComboBox *ltvReporte;
    QMap<QString, QWidget *> paneles; // "Ventas", "Compras", "Inventario", "Almacén", "Taller"

    // The button of a panel bound to that action; nullptr when the panel has none.
    QToolButton *Boton(const QString &panel, const QString &accion) const;
    // The slide decides the width, not the buttons inside.
    QSize minimumSizeHint() const override { return {AnchoInicial, 0}; }

public slots:
    void Cerrar();
    void dxSideBarItemClick(int Tag);
    void btExecReportClick();
    void sbFrezarClick();
    void sbDesFrezarClick();
    void tCrearTimer();
    void tCerrarTimer();
    void FormActivate();
    void FormDeactivate();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QWidget *panel(const QString &modulo, const QList<QStringList> &columnas, const QString &consultas,
                   const QString &reportes);
    void abrirReportes(const QString &filtro);
    void ancho(int nuevo);

    TfmMain &principal_;
    bool mostrado_ = false;
};

} // namespace velmar
