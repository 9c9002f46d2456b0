// Business windows inside the main window's area, opened through the dispatcher as a user opens
// them and closed by each base's own ways: where they open, that their frames go with them, what a
// refused close leaves behind and what each activation does.
#include "ConVentanaPrincipal.h"
#include "TfmDatosG.h"
#include "TfmDatosR.h"
#include "TfmMain.h"
#include "TfmRole.h"
#include "TfmVistaPreliminar.h"
#include "VentanaDocumentoDePrueba.h"
#include "VentanaEnArea.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace velmar;
using namespace velmar::pruebas;

namespace velmar::pruebas::area {

class TfmDocumentoDePrueba : public Documento {
    Q_OBJECT
public:
    using Documento::Documento;
};
// A saved document being changed: it cannot be cancelled, so it refuses every close.
class TfmDocumentoGuardado : public Documento {
    Q_OBJECT
public:
    TfmDocumentoGuardado(TDM &tdm, QWidget *padre) : Documento(tdm, padre) { dxCancelar->setEnabled(false); }
};
// A document window whose header is not open: Esc closes it.
class TfmDocumentoSinCabecera : public TfmDatosTrn {
    Q_OBJECT
public:
    using TfmDatosTrn::TfmDatosTrn;
};
class TfmReporteDePrueba : public TfmDatosR {
    Q_OBJECT
public:
    TfmReporteDePrueba(TDM &tdm, QWidget *padre) : TfmDatosR(tdm, padre) {
        setWindowTitle(QStringLiteral("Reporte de prueba"));
        FormCreate();
        new QLineEdit(pnParametros);
    }
};
class TfmGrillaDePrueba : public TfmDatosG {
    Q_OBJECT
public:
    using TfmDatosG::TfmDatosG;
};
// A document with a header of two boxes, an editable line grid and a memo, that uses "Descuento".
class TfmDocumentoConLineas : public Documento {
    Q_OBJECT
public:
    TfmDocumentoConLineas(TDM &tdm, QWidget *padre) : Documento(tdm, padre) {
        modelo.setRowCount(2);
        modelo.setColumnCount(2);
        gridLineas->setModel(&modelo);
        gridLineas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
        for (QWidget *w : std::initializer_list<QWidget *>{txtCodigo, txtNombre, gridLineas, memo})
            layout()->addWidget(w);
        PonerEnBarra(dxDescuento);
    }
    QStandardItemModel modelo;
    QLineEdit *txtCodigo = new QLineEdit(this), *txtNombre = new QLineEdit(this);
    QTableView *gridLineas = new QTableView(this);
    QPlainTextEdit *memo = new QPlainTextEdit(this);
};

} // namespace velmar::pruebas::area

namespace {

using namespace velmar::pruebas::area;

enum : int {
    IdProducto = 300,
    IdRol = 8,
    IdDocumento = 9001,
    IdGuardado = 9002,
    IdSinCabecera = 9003,
    IdReporte = 9004,
    IdGrilla = 9005,
    IdConLineas = 9006
};

template <typename T> Ventana de(int id, const char *clase) {
    Ventana v = ventana(id, clase, clase);
    v.crear = [](QWidget *duenio) -> QWidget * { return new T(TDM::instance(), duenio); };
    return v;
}

QSettings lugares() { return QSettings(QStringLiteral("Velmar"), QStringLiteral("Ventanas")); }

class AreaDeVentanas : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        // A new user: no window has a remembered placement.
        lugares().clear();
        cx().ejecutar(
            QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 2, 'Anexo')"));
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registro.registrar(de<TfmDocumentoDePrueba>(IdDocumento, "TfmDocumentoDePrueba"));
        registro.registrar(de<TfmDocumentoGuardado>(IdGuardado, "TfmDocumentoGuardado"));
        registro.registrar(de<TfmDocumentoSinCabecera>(IdSinCabecera, "TfmDocumentoSinCabecera"));
        registro.registrar(de<TfmReporteDePrueba>(IdReporte, "TfmReporteDePrueba"));
        registro.registrar(de<TfmGrillaDePrueba>(IdGrilla, "TfmGrillaDePrueba"));
        registro.registrar(de<TfmDocumentoConLineas>(IdConLineas, "TfmDocumentoConLineas"));
    }
    void TearDown() override {
        ConVentanaPrincipal::TearDown();
        lugares().clear();
    }

    QMdiArea *area() { return principal->Area(); }
    QAction *accion(const char *nombre) { return principal->Accion(QLatin1String(nombre)); }
    // Opens the window of `id` through the dispatcher; its frame, now the active one.
    QMdiSubWindow *abrir(int id) {
        principal->AbrirVentana(id);
        return area()->activeSubWindow();
    }
    template <typename T> T *ventanaDe(QMdiSubWindow *marco) {
        return marco ? qobject_cast<T *>(marco->widget()) : nullptr;
    }
    // What the area still lists once the closed windows are freed.
    qsizetype quedan() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return area()->subWindowList().size();
    }
    void clic(QToolBar *barra, QAction *accion) {
        QWidget *boton = barra->widgetForAction(accion);
        ASSERT_TRUE(boton) << accion->text().toStdString();
        QTest::mouseClick(boton, Qt::LeftButton);
    }
    // The frame lies within the area, as far as its minimum width lets it.
    void dentroDelArea(QMdiSubWindow *marco) {
        const QRect espacio = area()->viewport()->rect();
        EXPECT_GE(marco->geometry().left(), 0);
        EXPECT_GE(marco->geometry().top(), 0);
        if (marco->minimumSizeHint().width() <= espacio.width()) {
            EXPECT_LE(marco->geometry().right(), espacio.right());
        }
        if (marco->minimumSizeHint().height() <= espacio.height()) {
            EXPECT_LE(marco->geometry().bottom(), espacio.bottom());
        }
    }

    // The user clicks `w` (a cell of the grid: the cell is clicked and a digit typed into it).
    void enfocar(QWidget *w, TfmDocumentoConLineas *v) {
        if (w == v->gridLineas) {
            const QRect celda = v->gridLineas->visualRect(v->modelo.index(0, 0));
            QTest::mouseClick(v->gridLineas->viewport(), Qt::LeftButton, {}, celda.center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
            ASSERT_EQ(QApplication::focusWidget()->parentWidget(), v->gridLineas->viewport()) << "no cell editor";
            return;
        }
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // The key to whatever holds the focus, as the keyboard sends it; what it queued runs too.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        QCoreApplication::processEvents();
    }
};
VELMAR_EN_AMBOS_MOTORES(AreaDeVentanas);

} // namespace

TEST_P(AreaDeVentanas, SinLugarRecordadoDatosDocumentosYGrillasAbrenMaximizadasYLosReportesDentroDelArea) {
    // A report opens in its normal size (while no maximised window is in front), within the area.
    QMdiSubWindow *reporte = abrir(IdReporte);
    ASSERT_TRUE(reporte);
    EXPECT_FALSE(reporte->isMaximized());
    dentroDelArea(reporte);
    accion("dxCerrarPantalla")->trigger();
    ASSERT_EQ(quedan(), 0);

    // The product window is wider than the area: maximised, its left edge is the area's.
    for (int id : {IdProducto, IdRol, IdDocumento, IdGrilla}) {
        QMdiSubWindow *marco = abrir(id);
        ASSERT_TRUE(marco) << id;
        EXPECT_TRUE(marco->isMaximized()) << id;
        EXPECT_EQ(marco->geometry().topLeft(), QPoint(0, 0)) << id;
    }
}

TEST_P(AreaDeVentanas, UnLugarNormalRecordadoSeRespetaDentroDelAreaYElMaximizadoVuelveMaximizado) {
    // The user restores the document window (its normal bounds lie within the area), drags it partly
    // off the area's left edge and closes it.
    QMdiSubWindow *marco = abrir(IdDocumento);
    ASSERT_TRUE(marco);
    ASSERT_TRUE(marco->isMaximized());
    marco->showNormal();
    dentroDelArea(marco);
    marco->setGeometry(-150, 40, 420, 330);
    accion("dxCerrarPantalla")->trigger();
    ASSERT_EQ(quedan(), 0);
    marco = abrir(IdDocumento);
    ASSERT_TRUE(marco);
    EXPECT_FALSE(marco->isMaximized());
    EXPECT_EQ(marco->geometry(), QRect(0, 40, 420, 330));

    // One placed inside the area is honoured as it was.
    marco->setGeometry(30, 20, 400, 300);
    accion("dxCerrarPantalla")->trigger();
    ASSERT_EQ(quedan(), 0);
    marco = abrir(IdDocumento);
    EXPECT_EQ(marco->geometry(), QRect(30, 20, 400, 300));

    // Closed maximised, it opens maximised, and goes back to its normal place when restored.
    marco->showMaximized();
    accion("dxCerrarPantalla")->trigger();
    ASSERT_EQ(quedan(), 0);
    marco = abrir(IdDocumento);
    EXPECT_TRUE(marco->isMaximized());
    marco->showNormal();
    EXPECT_EQ(marco->geometry(), QRect(30, 20, 400, 300));
}

TEST_P(AreaDeVentanas, CadaCaminoDeCierreDeLasBasesSeLlevaSuMarco) {
    struct Caso {
        const char *camino;
        int id;
        std::function<void(QMdiSubWindow *)> cerrar;
    };
    const std::vector<Caso> casos{
        {"datos: Esc consultando", IdRol,
         [&](QMdiSubWindow *m) {
             auto *v = ventanaDe<TfmRole>(m);
             QTest::keyClick(v, Qt::Key_F9);
             QTest::keyClick(v, Qt::Key_Escape);
         }},
        {"datos: Grabar x", IdRol,
         [&](QMdiSubWindow *m) {
             auto *v = ventanaDe<TfmRole>(m);
             QTest::keyClick(v, Qt::Key_F9);
             QTest::keyClick(v, Qt::Key_F2);
             clic(v->EditMode, v->dxBarButton1);
         }},
        {"documento: Esc sin documento en curso", IdSinCabecera,
         [&](QMdiSubWindow *m) { QTest::keyClick(m->widget(), Qt::Key_Escape); }},
        {"documento: Cerrar Ventana", IdDocumento, [&](QMdiSubWindow *) { accion("dxCerrarPantalla")->trigger(); }},
        {"reporte: Esc", IdReporte, [&](QMdiSubWindow *m) { QTest::keyClick(m->widget(), Qt::Key_Escape); }},
        {"reporte: Cancelar", IdReporte,
         [&](QMdiSubWindow *m) {
             auto *v = ventanaDe<TfmDatosR>(m);
             clic(v->dxBar, v->dxCancelar);
         }},
        {"grilla: Cerrar Ventana", IdGrilla, [&](QMdiSubWindow *) { accion("dxCerrarPantalla")->trigger(); }},
    };
    for (const Caso &c : casos) {
        QMdiSubWindow *marco = abrir(c.id);
        ASSERT_TRUE(marco) << c.camino;
        c.cerrar(marco);
        EXPECT_EQ(quedan(), 0) << c.camino;
        area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(AreaDeVentanas, LaListaRapidaNoDejaVentanasYLaVentanaSeCierraConSuMarco) {
    QMdiSubWindow *marco = abrir(IdRol);
    auto *v = ventanaDe<TfmRole>(marco);
    ASSERT_TRUE(v);
    QTest::keyClick(v, Qt::Key_F9);
    int vistas = 0;
    mensajes.alEjecutar = [&](QDialog &d) {
        if (auto *titulo = qobject_cast<QInputDialog *>(&d)) {
            titulo->setTextValue(QStringLiteral("Roles"));
            return int(QDialog::Accepted);
        }
        vistas += qobject_cast<TfmVistaPreliminar *>(&d) != nullptr;
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(v->sbImrimeLista, Qt::LeftButton);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(quedan(), 1);
    QTest::keyClick(v, Qt::Key_Escape);
    EXPECT_EQ(quedan(), 0);
}

TEST_P(AreaDeVentanas, UnCierreRehusadoPorOtraVentanaDejaCadaDocumentoConSuDocumentoYSinCerrando) {
    ASSERT_TRUE(abrir(IdGuardado));
    auto *documento = ventanaDe<TfmDocumentoDePrueba>(abrir(IdDocumento));
    ASSERT_TRUE(documento);
    documento->lineas << QStringLiteral("ARROZ");
    // The document in front is asked first and cancels; the saved one refuses.
    mensajes.respuestas = {QMessageBox::Yes};
    EXPECT_FALSE(principal->close());
    EXPECT_EQ(mensajes.textos(), (QStringList{QStringLiteral("Cancelar este documento?"),
                                              QStringLiteral("Debe grabar esta transaccion.")}));
    EXPECT_TRUE(principal->isVisible());
    EXPECT_EQ(quedan(), 2);
    EXPECT_FALSE(documento->control.cerrando());
    EXPECT_EQ(documento->cabecera.estado(), ConjuntoDatos::Estado::Insercion);
    EXPECT_EQ(documento->nuevos, 2); // the first one, and the one after the cancel

    // An empty document is cancelled without a question, and is there again after the refusal.
    mensajes.mostrados.clear();
    EXPECT_FALSE(principal->close());
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Debe grabar esta transaccion.")});
    EXPECT_FALSE(documento->control.cerrando());
    EXPECT_EQ(documento->cabecera.estado(), ConjuntoDatos::Estado::Insercion);
    EXPECT_EQ(documento->nuevos, 3);
}

TEST_P(AreaDeVentanas, LaGrillaVuelveATodasLasSucursalesCadaVezQueSeActiva) {
    QMdiSubWindow *marco = abrir(IdGrilla);
    auto *grilla = ventanaDe<TfmGrillaDePrueba>(marco);
    ASSERT_TRUE(grilla);
    EXPECT_EQ(grilla->cmbSucursal->currentText(), QStringLiteral("Todas ..."));
    // The user picks "Anexo" with the keyboard.
    grilla->cmbSucursal->setFocus();
    const int anexo = grilla->cmbSucursal->findText(QStringLiteral("Anexo"));
    for (int i = grilla->cmbSucursal->currentIndex(); i != anexo; i += anexo > i ? 1 : -1)
        QTest::keyClick(grilla->cmbSucursal, anexo > i ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(grilla->sucursal(), 2);

    // Another window comes to the front, then the grid again.
    ASSERT_TRUE(abrir(IdReporte));
    EXPECT_EQ(grilla->sucursal(), 2);
    EXPECT_EQ(abrir(IdGrilla), marco);
    EXPECT_EQ(grilla->cmbSucursal->currentText(), QStringLiteral("Todas ..."));
    EXPECT_EQ(grilla->sucursal(), 0);
}

TEST_P(AreaDeVentanas, F12YF2LleganALaVentanaDesdeUnaCajaYDesdeLaCeldaAbiertaDeLaGrillaDeLineas) {
    auto *v = ventanaDe<TfmDocumentoConLineas>(abrir(IdConLineas));
    ASSERT_TRUE(v);
    for (QWidget *donde : std::initializer_list<QWidget *>{v->txtNombre, v->gridLineas}) {
        for (auto [k, contador] :
             {std::pair{Qt::Key_F12, &Documento::grabados}, {Qt::Key_F2, &Documento::modificados}}) {
            enfocar(donde, v);
            const int antes = v->*contador;
            tecla(k);
            EXPECT_EQ(v->*contador, antes + 1) << donde->metaObject()->className() << " " << k;
        }
    }
}

TEST_P(AreaDeVentanas, EnterPasaAlSiguienteControlSoloConEnterComoTabYNuncaEnElMemoNiEnLaGrilla) {
    auto *v = ventanaDe<TfmDocumentoConLineas>(abrir(IdConLineas));
    ASSERT_TRUE(v);
    struct Caso {
        bool enterComoTab;
        QWidget *desde;
        bool avanza;
    };
    for (const Caso &c : {Caso{true, v->txtCodigo, true}, Caso{false, v->txtCodigo, false}, Caso{true, v->memo, false},
                          Caso{true, v->gridLineas, false}}) {
        v->EnterComoTab = c.enterComoTab;
        enfocar(c.desde, v);
        tecla(Qt::Key_Return);
        QWidget *foco = QApplication::focusWidget();
        const bool enElOrigen = foco == c.desde || c.desde->isAncestorOf(foco);
        EXPECT_EQ(!enElOrigen, c.avanza) << c.desde->metaObject()->className() << " " << c.enterComoTab;
        if (c.avanza) { EXPECT_EQ(foco, v->txtNombre); }
    }
    // The memo took its line; the cell editor closed with its value.
    EXPECT_EQ(v->memo->toPlainText(), QStringLiteral("\n"));
    EXPECT_EQ(v->modelo.index(0, 0).data().toString(), QStringLiteral("7"));
}

TEST_P(AreaDeVentanas, LosItemsFueraDeLaBarraSeVenSoloDondeSeUsanConSuTituloYSuTecla) {
    auto *sin = ventanaDe<TfmDocumentoDePrueba>(abrir(IdDocumento));
    auto *con = ventanaDe<TfmDocumentoConLineas>(abrir(IdConLineas));
    ASSERT_TRUE(sin && con);
    const std::vector<std::tuple<QAction * TfmDatosTrn::*, const char *, QKeySequence>> items{
        {&TfmDatosTrn::dxImprimirPorLote, "Por Lote", {}},
        {&TfmDatosTrn::dxPagares, "Pagares", {}},
        {&TfmDatosTrn::dxCotizacion, "Cotizacion", {}},
        {&TfmDatosTrn::dxOrden, "Orden", {}},
        {&TfmDatosTrn::dxSaldar, "Saldar", {}},
        {&TfmDatosTrn::dxAuto, "Auto", {}},
        {&TfmDatosTrn::dxFactura, "Factura", {}},
        {&TfmDatosTrn::dxRecMerc, "Rec. Merc.", {}},
        {&TfmDatosTrn::dxTLiquidacion, "Liquidación", {}},
        {&TfmDatosTrn::dxDescuento, "Descuento", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {&TfmDatosTrn::dxAsegurador, "Asegurador", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {&TfmDatosTrn::dxCrearVesion, "Crear Version", {}},
        {&TfmDatosTrn::dxEmail, "Email", {}},
        {&TfmDatosTrn::dxDuplicar, "Duplicar", {}},
        {&TfmDatosTrn::dxGuia, "Guía", {}},
    };
    for (const auto &[item, titulo, atajo] : items) {
        QAction *a = sin->*item;
        EXPECT_EQ(a->text(), QString::fromUtf8(titulo));
        EXPECT_EQ(a->shortcut(), atajo) << titulo;
        EXPECT_FALSE(sin->dxBarMenu->widgetForAction(a)) << titulo;
        EXPECT_EQ(con->dxBarMenu->widgetForAction(con->*item) != nullptr, item == &TfmDatosTrn::dxDescuento) << titulo;
    }

    // Ctrl+D from a header box, and a click on the item, reach the window that shows it.
    enfocar(con->txtCodigo, con);
    tecla(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(con->descuentos, 1);
    clic(con->dxBarMenu, con->dxDescuento);
    EXPECT_EQ(con->descuentos, 2);
    // The window without it leaves Ctrl+D to its controls.
    area()->setActiveSubWindow(marcoDe(*sin));
    QTest::keyClick(sin, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(sin->descuentos, 0);
    EXPECT_EQ(con->descuentos, 2);
}

#include "AreaDeVentanasTest.moc"
