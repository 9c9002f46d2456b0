// Business windows inside the main window's area, opened through the dispatcher as a user opens
// them and closed by each base's own ways: where they open, that their frames go with them, what a
// refused close leaves behind and what each activation does.
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "EnlaceDatos.h"
#include "TfmDatosG.h"
#include "TfmDatosR.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgProcesando.h"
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
#include <QLabel>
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
#include <deque>
#include <optional>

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

// A document window whose F2 looks for a saved document and loads it for change; it counts the
// activations it hears.
class TfmDocumentoBuscador : public Documento {
    Q_OBJECT
public:
    TfmDocumentoBuscador(TDM &tdm, QWidget *padre) : Documento(tdm, padre) {
        layout()->addWidget(txtNumero);
        dsDatos = new EnlaceDatos(cabecera, this);
        dsDatos->enlazar(txtNumero, QStringLiteral("Numero"));
        peticion.IdDocumento = 4;
    }
    void FormActivate() override {
        TfmDatosTrn::FormActivate();
        ++activaciones;
    }
    void sbModificarClick() override {
        hallado = BuscarDocumentoGuardado(peticion);
        if (hallado) Documento::sbModificarClick();
    }
    PeticionBusqueda peticion;
    std::optional<DocumentoHallado> hallado;
    QLineEdit *txtNumero = new QLineEdit(this);
    int activaciones = 0;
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
    IdConLineas = 9006,
    IdBuscador = 9007
};

template <typename T> Ventana ventanaDePrueba(int id, const char *clase) {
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
        registro.registrar(ventanaDePrueba<TfmDocumentoDePrueba>(IdDocumento, "TfmDocumentoDePrueba"));
        registro.registrar(ventanaDePrueba<TfmDocumentoGuardado>(IdGuardado, "TfmDocumentoGuardado"));
        registro.registrar(ventanaDePrueba<TfmDocumentoSinCabecera>(IdSinCabecera, "TfmDocumentoSinCabecera"));
        registro.registrar(ventanaDePrueba<TfmReporteDePrueba>(IdReporte, "TfmReporteDePrueba"));
        registro.registrar(ventanaDePrueba<TfmGrillaDePrueba>(IdGrilla, "TfmGrillaDePrueba"));
        registro.registrar(ventanaDePrueba<TfmDocumentoConLineas>(IdConLineas, "TfmDocumentoConLineas"));
        registro.registrar(ventanaDePrueba<TfmDocumentoBuscador>(IdBuscador, "TfmDocumentoBuscador"));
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

TEST_P(AreaDeVentanas, CadaActivacionLlegaALaVentanaPeroSoloLaPrimeraAbreUnDocumento) {
    QMdiSubWindow *marco = abrir(IdBuscador);
    auto *v = ventanaDe<TfmDocumentoBuscador>(marco);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->nuevos, 1);
    EXPECT_EQ(v->Modo(), ModoDocumento::Nuevo);
    const int primeras = v->activaciones;
    EXPECT_GE(primeras, 1);
    ASSERT_TRUE(abrir(IdDocumento));
    EXPECT_EQ(v->activaciones, primeras);
    EXPECT_EQ(abrir(IdBuscador), marco);
    EXPECT_EQ(v->activaciones, primeras + 1);
    EXPECT_EQ(v->nuevos, 1);
}

TEST_P(AreaDeVentanas, ElModoPintaSuColorYApagaDeLaBarraLoQueNoPermite) {
    auto *v = ventanaDe<TfmDocumentoBuscador>(abrir(IdBuscador));
    ASSERT_TRUE(v);
    // The window itself has no void; no mode brings it back.
    v->dxAnular->setEnabled(false);
    struct Caso {
        ModoDocumento modo;
        int color;
        bool grabar, editar, escribe;
    };
    for (const Caso &c : {Caso{ModoDocumento::Modificando, v->ColorModifica, true, true, true},
                          Caso{ModoDocumento::Consultando, v->ColorConsulta, false, true, false},
                          Caso{ModoDocumento::Nuevo, v->ColorAgrega, true, true, true}}) {
        v->PonerModo(c.modo);
        EXPECT_EQ(v->Modo(), c.modo);
        EXPECT_EQ(v->txtNumero->palette().color(QPalette::Base), colorWindows(c.color)) << int(c.modo);
        EXPECT_EQ(v->dxGrabar->isEnabled(), c.grabar) << int(c.modo);
        EXPECT_EQ(v->dxEditar->isEnabled(), c.editar) << int(c.modo);
        EXPECT_TRUE(v->dxCancelar->isEnabled()) << int(c.modo);
        EXPECT_FALSE(v->dxAnular->isEnabled()) << int(c.modo);
        v->txtNumero->clear();
        QTest::mouseClick(v->txtNumero, Qt::LeftButton);
        tecla(Qt::Key_5);
        EXPECT_EQ(v->txtNumero->text() == QStringLiteral("5"), c.escribe) << int(c.modo);
    }
    v->PonerModo(ModoDocumento::Modificando);
    QTest::mouseClick(v->txtNumero, Qt::LeftButton);
    // Esc repaints it and leaves it loaded for change; Cancelar abandons it for a new document.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(v->Modo(), ModoDocumento::Modificando);
    EXPECT_EQ(v->txtNumero->palette().color(QPalette::Base), colorWindows(v->ColorModifica));
    clic(v->dxBarMenu, v->dxCancelar);
    EXPECT_EQ(v->Modo(), ModoDocumento::Nuevo);
    EXPECT_TRUE(v->dxEditar->isEnabled());
}

namespace {
// The person at each dialog a search shows, in turn.
class BusquedaEnElArea : public AreaDeVentanas {
protected:
    void SetUp() override {
        AreaDeVentanas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        hoy = tdm.FechaServidor();
        for (int i = 1; i <= 3; ++i)
            guardar(4, i * 10, i, hoy);
        alDialogo = [this](QDialog &d) {
            if (pasos.empty()) {
                ADD_FAILURE() << "dialogo de mas: " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            auto paso = pasos.front();
            pasos.pop_front();
            d.show();
            EXPECT_TRUE(pruebas::activar(d));
            const int r = paso(d);
            d.hide();
            return r;
        };
        v = ventanaDe<TfmDocumentoBuscador>(abrir(IdBuscador));
        ASSERT_TRUE(v);
    }
    void TearDown() override {
        EXPECT_TRUE(pasos.empty());
        AreaDeVentanas::TearDown();
    }
    // A saved document of the session's branch; `tabla` "Transacciones" or "Ordenes".
    void guardar(int documento, int id, int numero, const QDate &fecha,
                 const QString &tabla = QStringLiteral("Transacciones")) {
        const QString columnaId =
            tabla == QStringLiteral("Ordenes") ? QStringLiteral("IdOrden") : QStringLiteral("IdTransaccion");
        cx().ejecutar(QStringLiteral("INSERT INTO %1 (IdCompania, IdSucursal, IdDocumento, %2, Numero, Fecha, "
                                     "IdContacto, ContactoNombre) VALUES (:c, :s, :d, :i, :n, :f, 'C1', 'Cliente')")
                          .arg(tabla, columnaId),
                      {{"c", tdm.Sesion.IdCompania},
                       {"s", tdm.Sesion.IdSucursal},
                       {"d", documento},
                       {"i", id},
                       {"n", numero},
                       {"f", QDateTime(fecha, QTime(10, 0))}});
    }
    // F2 from the header box, as the user presses it.
    void f2() {
        // Back from a dialog, the main window is brought to the front first.
        ASSERT_TRUE(pruebas::activar(*principal));
        QTest::mouseClick(v->txtNumero, Qt::LeftButton);
        QTest::keyClick(v->txtNumero, Qt::Key_F2);
    }
    // The parameters dialog: `teclas` typed from the number box, then Enter (OK).
    static std::function<int(QDialog &)> parametros(const QString &teclas, int abajoEnDocumento = 0) {
        return [=](QDialog &d) {
            EXPECT_TRUE(qobject_cast<TfmDlgEditarParam *>(&d));
            pruebas::teclear(teclas);
            if (abajoEnDocumento) {
                pruebas::pulsar(Qt::Key_Tab);
                for (int i = 0; i < abajoEnDocumento; ++i)
                    pruebas::pulsar(Qt::Key_Down);
            }
            pruebas::pulsar(Qt::Key_Return);
            return d.result();
        };
    }
    // The finder: its rows and current row are noted, the row `abajo` rows down is picked with Enter.
    std::function<int(QDialog &)> buscador(int abajo) {
        return [=, this](QDialog &d) {
            auto *f = qobject_cast<TfmDlgFiltro *>(&d);
            if (!f) {
                ADD_FAILURE() << "no es el buscador";
                return int(QDialog::Rejected);
            }
            filas = f->gridBuscar->model()->rowCount();
            filaActual = f->gridBuscar->currentIndex().row();
            for (int i = 0; i < abajo; ++i)
                pruebas::pulsar(Qt::Key_Down);
            pruebas::pulsar(Qt::Key_Return);
            return d.result();
        };
    }
    void cancelar() {
        clic(v->dxBarMenu, v->dxCancelar);
        ASSERT_EQ(v->Modo(), ModoDocumento::Nuevo);
    }

    QDate hoy;
    TfmDocumentoBuscador *v = nullptr;
    std::deque<std::function<int(QDialog &)>> pasos;
    int filas = -1, filaActual = -1;
};
VELMAR_EN_AMBOS_MOTORES(BusquedaEnElArea);
} // namespace

TEST_P(BusquedaEnElArea, NumeroDirectoBuscadorUltimoFiltroYCancelar) {
    // Cancel in the parameters dialog ends the search.
    pasos = {[](QDialog &d) {
        pruebas::pulsar(Qt::Key_Escape);
        return d.result();
    }};
    f2();
    EXPECT_FALSE(v->hallado.has_value());
    EXPECT_EQ(v->Modo(), ModoDocumento::Nuevo);

    // A typed number is looked up without the finder; the document is loaded for change.
    pasos = {parametros(QStringLiteral(" 2 "))};
    f2();
    EXPECT_EQ(v->hallado, (DocumentoHallado{20, 2, 4}));
    EXPECT_EQ(v->Modo(), ModoDocumento::Modificando);
    EXPECT_FALSE(tdm.FiltroCreado);
    cancelar();

    // A number of no document: nothing happens, nothing is said.
    pasos = {parametros(QStringLiteral("99"))};
    f2();
    EXPECT_FALSE(v->hallado.has_value());
    EXPECT_EQ(v->Modo(), ModoDocumento::Nuevo);

    // No number: the day's list, newest first; two rows down is number 1.
    pasos = {parametros({}), buscador(2)};
    f2();
    EXPECT_EQ(filas, 3);
    EXPECT_EQ(filaActual, 0);
    EXPECT_EQ(v->hallado, (DocumentoHallado{10, 1, 4}));
    EXPECT_TRUE(tdm.FiltroCreado);
    cancelar();

    // "Usar último filtro": the same list at the same row, not read again.
    guardar(4, 40, 4, hoy);
    pasos = {[](QDialog &d) {
                 auto *p = qobject_cast<TfmDlgEditarParam *>(&d);
                 EXPECT_TRUE(p && p->lblUltFiltro->isVisible());
                 if (!p) return int(QDialog::Rejected);
                 QTest::mouseClick(p->lblUltFiltro, Qt::LeftButton, {}, QPoint(8, p->lblUltFiltro->height() / 2));
                 return d.result();
             },
             buscador(0)};
    f2();
    EXPECT_EQ(filas, 3);
    EXPECT_EQ(filaActual, 2);
    EXPECT_EQ(v->hallado, (DocumentoHallado{10, 1, 4}));
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(BusquedaEnElArea, VariasOrdenesDeUnNumeroSeEligenEnElBuscadorYElDocumentoElegidoSeBusca) {
    // Two versions of quotation 7, the older one outside the dialog's dates.
    guardar(16, 72, 7, hoy, QStringLiteral("Ordenes"));
    cx().ejecutar(QStringLiteral("UPDATE Ordenes SET Version = 2"));
    guardar(16, 71, 7, hoy.addDays(-3), QStringLiteral("Ordenes"));
    v->peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    v->peticion.IdDocumento = 16;
    pasos = {parametros(QStringLiteral("7")), buscador(1)};
    f2();
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(v->hallado, (DocumentoHallado{71, 7, 16}));
    cancelar();

    // "Documento:" shown: the point of sale chosen with the keys is the type looked up.
    guardar(27, 50, 2, hoy);
    v->peticion = {};
    v->peticion.IdDocumento = 4;
    v->peticion.MostrarDocumento = true;
    pasos = {parametros(QStringLiteral("2"), 1)};
    f2();
    EXPECT_EQ(v->hallado, (DocumentoHallado{50, 2, 27}));
}

TEST_P(BusquedaEnElArea, MasDocumentosQueUnaPaginaSeAlcanzanConLasTeclasYElElegidoSeAbre) {
    // The day holds more documents than a page of the list; newest first, number 1 is the last.
    const int n = ListaPaginada::FilasPorPagina + 10;
    for (int i = 4; i <= n; ++i)
        guardar(4, i * 10, i, hoy);
    const struct Caso {
        const char *como;
        std::function<void(TfmDlgFiltro &)> teclas;
        int numero;
    } casos[] = {
        {"Ctrl+End", [](TfmDlgFiltro &) { pruebas::pulsar(Qt::Key_End, Qt::ControlModifier); }, 1},
        {"PageDown hasta que no baja",
         [](TfmDlgFiltro &f) {
             for (int i = 0, antes = -1; i < n && f.gridBuscar->currentIndex().row() != antes; ++i) {
                 antes = f.gridBuscar->currentIndex().row();
                 pruebas::pulsar(Qt::Key_PageDown);
             }
         },
         1},
        // The only number starting with 9 is past the first page.
        {"9 tecleado", [](TfmDlgFiltro &) { pruebas::teclear(QStringLiteral("9")); }, 9},
    };
    for (const Caso &c : casos) {
        pasos = {parametros({}), [&](QDialog &d) {
                     auto *f = qobject_cast<TfmDlgFiltro *>(&d);
                     if (!f) return int(QDialog::Rejected);
                     filas = f->gridBuscar->model()->rowCount();
                     c.teclas(*f);
                     pruebas::pulsar(Qt::Key_Return);
                     return d.result();
                 }};
        f2();
        EXPECT_EQ(filas, ListaPaginada::FilasPorPagina) << c.como; // it opens on its first page
        EXPECT_EQ(v->hallado, (DocumentoHallado{c.numero * 10, c.numero, 4})) << c.como;
        cancelar();
    }
}

#include "AreaDeVentanasTest.moc"
