// The lines grid of a document window in the main window's area, over the invoice's work lines of
// each backend: a committed cell lets the document recompute the line, posts it at once and
// comes back to it; Enter stays in the grid and Esc drops what was typed; a cell's list, closed or
// open, finds every letter typed and commits nothing before Tab or Enter.
#include "GrillaLineas.h"
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "LetrasQueLocalizan.h"
#include "MensajesDePrueba.h"
#include "RegistroVentanas.h"
#include "TfmMain.h"
#include "VentanaDocumentoDePrueba.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

const int IdVentana = 9101, IdTransaccion = 77;

std::vector<Campo> camposDeLinea() {
    using T = Campo::Tipo;
    std::vector<Campo> c;
    for (const char *clave : {"IdCompania", "IdSucursal", "IdDocumento", "IdTransaccion", "IdTransaccionDetalle"})
        c.emplace_back(QString::fromLatin1(clave), T::Entero, QString(), true);
    c.emplace_back(QStringLiteral("IdProducto"), T::Texto, QStringLiteral("Producto"));
    c.emplace_back(QStringLiteral("Cantidad"), T::Dinero, QStringLiteral("Cantidad"));
    c.emplace_back(QStringLiteral("Valor"), T::Dinero, QStringLiteral("Precio"));
    c.emplace_back(QStringLiteral("Total"), T::Dinero, QStringLiteral("Total"));
    return c;
}

// A document window whose lines recompute their total as quantity × price.
class VentanaConLineas : public Documento {
public:
    explicit VentanaConLineas(TDM &tdm, QWidget *padre) : Documento(tdm, padre) {
        detalle.setFiltro(
            QStringLiteral("IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 4 AND IdTransaccion = :t"),
            {{"t", IdTransaccion}});
        detalle.abrir();
        grilla->setSoloLectura(QStringLiteral("Total"));
        grilla->alCambiarCelda = [this](int fila, const QString &campo) {
            cambios << QStringLiteral("%1 %2").arg(fila).arg(campo);
            const Dinero cantidad = Dinero::desdeVariant(detalle.valor("Cantidad"));
            detalle.setValor("Total", QVariant::fromValue(cantidad * Dinero::desdeVariant(detalle.valor("Valor"))));
        };
        // The product is picked from a list of the rows every locate is proven on.
        grilla->setLista(QStringLiteral("IdProducto"), [] {
            std::vector<std::pair<QString, QString>> opciones{
                {QStringLiteral("ARROZ"), QStringLiteral("Arroz")},
                {QStringLiteral("HABICHUELA"), QStringLiteral("Habichuela")}};
            for (const FilaQueLocaliza &f : filasQueLocalizan)
                opciones.emplace_back(QString::fromLatin1(f.codigo), QString::fromUtf8(f.nombre));
            return opciones;
        });
        layout()->addWidget(codigo);
        layout()->addWidget(grilla);
    }
    ConjuntoDatos detalle{&tdm_.Velmar(), QStringLiteral("TransaccionesDetalleTemp"), camposDeLinea()};
    QLineEdit *codigo = new QLineEdit(this);
    GrillaLineas *grilla = new GrillaLineas(detalle, this);
    QStringList cambios;
};

class GrillaLineas_ : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.IdRol = 1;
        for (auto [n, producto, cantidad, valor] :
             {std::tuple{1, "ARROZ", "1", "10.50"}, std::tuple{2, "HABICHUELA", "2", "5.25"}})
            vm().modificar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                          "IdTransaccion, IdTransaccionDetalle, IdProducto, Cantidad, Valor, Total) "
                                          "VALUES (1, 1, 4, :t, :n, :p, :c, :v, :v)"),
                           {{"t", IdTransaccion},
                            {"n", n},
                            {"p", QString::fromLatin1(producto)},
                            {"c", *Dinero::desdeTexto(QString::fromLatin1(cantidad))},
                            {"v", *Dinero::desdeTexto(QString::fromLatin1(valor))}});
        registro.registrar({IdVentana, QStringLiteral("VentanaConLineas"), QStringLiteral("Líneas"), Apertura::Hija,
                            [this](QWidget *duenio) -> QWidget * { return new VentanaConLineas(tdm, duenio); }});
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        ASSERT_TRUE(activar(*principal));
        principal->AbrirVentana(IdVentana);
        ASSERT_NE(principal->Area()->activeSubWindow(), nullptr);
        v = dynamic_cast<VentanaConLineas *>(principal->Area()->activeSubWindow()->widget());
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    }
    void TearDown() override {
        principal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConDataModule::TearDown();
    }
    // The stored line's quantity and total.
    std::pair<Dinero, Dinero> guardada(int n) {
        const auto f = vm().primeraFila(
            QStringLiteral("SELECT Cantidad, Total FROM TransaccionesDetalleTemp WHERE IdTransaccionDetalle = :n"),
            {{"n", n}});
        return {Dinero::desdeVariant(f->value(0)), Dinero::desdeVariant(f->value(1))};
    }
    int columna(const char *campo) const { return v->detalle.indiceCampo(QString::fromLatin1(campo)); }
    // The product the first line holds in its work row.
    QString guardado() {
        return vm()
            .valor(QStringLiteral("SELECT IdProducto FROM TransaccionesDetalleTemp WHERE IdTransaccionDetalle = 1"))
            .toString();
    }

    MensajesDePrueba mensajes;
    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    VentanaConLineas *v = nullptr;
};
VELMAR_EN_AMBOS_MOTORES(GrillaLineas_);

Dinero dineroDe(const char *t) { return *Dinero::desdeTexto(QString::fromLatin1(t)); }
} // namespace

TEST_P(GrillaLineas_, UnaCantidadConEnterGrabaLaLineaConSuTotalYVuelveAElla) {
    QSignalSpy grabadas(v->grilla, &GrillaLineas::lineaGrabada);
    escribirEnCelda(*v->grilla, 1, columna("Cantidad"), QStringLiteral("3\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(v->cambios, QStringList{QStringLiteral("1 Cantidad")});
    EXPECT_EQ(guardada(2), std::pair(dineroDe("3"), dineroDe("15.75")));
    EXPECT_EQ(guardada(1), std::pair(dineroDe("1"), dineroDe("10.50")));
    ASSERT_EQ(grabadas.size(), 1);
    EXPECT_EQ(grabadas.first().first().toInt(), 1);
    // Back on the line posted, the grid still holding the focus: Enter was no move to the next control.
    EXPECT_EQ(v->grilla->currentIndex(), v->grilla->model()->index(1, columna("Cantidad")));
    EXPECT_EQ(QApplication::focusWidget(), v->grilla);
    EXPECT_EQ(v->detalle.estado(), ConjuntoDatos::Estado::Consulta);
    EXPECT_EQ(v->grilla->model()->index(1, columna("Total")).data().toString(), "15.75");
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(GrillaLineas_, TabGrabaLaCeldaYSaltaLaColumnaCalculada) {
    escribirEnCelda(*v->grilla, 0, columna("Valor"), QStringLiteral("2"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(guardada(1), std::pair(dineroDe("1"), dineroDe("2")));
    // Total is passed over: the next cell is the next line's first visible one.
    EXPECT_EQ(v->grilla->currentIndex(), v->grilla->model()->index(1, 0));
}

TEST_P(GrillaLineas_, EscEnUnaCeldaEditadaDejaLaLineaComoEstabaYLaVentanaAbierta) {
    escribirEnCelda(*v->grilla, 0, columna("Cantidad"), QStringLiteral("9"));
    pulsar(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(guardada(1), std::pair(dineroDe("1"), dineroDe("10.50")));
    EXPECT_TRUE(v->cambios.isEmpty());
    EXPECT_EQ(v->detalle.estado(), ConjuntoDatos::Estado::Consulta);
    EXPECT_EQ(v->grilla->model()->index(0, columna("Cantidad")).data().toString(), "1.00");
    ASSERT_EQ(principal->Area()->subWindowList().size(), 1);
    EXPECT_TRUE(v->isVisible());
}

// Letters typed into a cell's list, a character per key (a letter beyond U+FFFF is one key), move
// it to the entry they begin, folded as every locate folds; the list stays open and the line as it
// was until Tab, which takes the entry. Backspace takes off a whole letter. Letters no entry begins
// with are refused on Tab.
TEST_P(GrillaLineas_, LaListaDeUnaCeldaLocalizaCadaLetraYNoTomaNadaAntesDeTab) {
    const int producto = columna("IdProducto");
    QString antes = QStringLiteral("ARROZ");
    for (const LetraQueLocaliza &c : letrasQueLocalizan) {
        SCOPED_TRACE(c.texto);
        escribirEnCelda(*v->grilla, 0, producto, QString::fromUtf8(c.texto));
        auto *lista = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_TRUE(lista && lista->objectName() == u"listaDeCelda");
        EXPECT_EQ(lista->currentData().toString(), QLatin1String(c.porNombre));
        EXPECT_EQ(guardado(), antes);
        EXPECT_EQ(v->grilla->model()->index(0, producto).data(Qt::EditRole).toString(), antes);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(guardado(), QLatin1String(c.porNombre));
        antes = guardado();
    }
    // Backspace takes off the whole letter: "🔩" taken back and "＃" typed find "＃1 tuerca".
    escribirEnCelda(*v->grilla, 0, producto, QStringLiteral("🔩"));
    pulsar(Qt::Key_Backspace);
    teclear(QStringLiteral("＃"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(guardado(), "L5");
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    antes = guardado();
    escribirEnCelda(*v->grilla, 0, producto, QStringLiteral("øz"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El valor øz no está en la lista.")});
    EXPECT_EQ(guardado(), antes);
}

// With the cell's list open (the cell opened with nothing typed, then Alt+Down) the letters typed, a
// character per key, move only its highlight, to the entry they begin folded as in the closed list (a
// letter beyond U+FFFF is one key); Backspace takes off a whole letter. The line keeps its product
// until Enter picks the highlighted one.
TEST_P(GrillaLineas_, LaListaAbiertaDeUnaCeldaLocalizaComoCerradaYEnterElige) {
    const int producto = columna("IdProducto");
    const auto enLinea = [this, producto] {
        return v->grilla->model()->index(0, producto).data(Qt::EditRole).toString();
    };
    // The keys typed, "\b" for Backspace, and the product picked.
    const struct Caso {
        const char *teclas, *elegido;
    } casos[] = {{"nan", "L2"}, {"ñan", "L2"}, {"nx\ban", "L2"}, {"𐐨", "L6"}, {"𐐨\b＃", "L5"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.teclas);
        // Each case starts from "Arroz", picked again in the closed list (the window active again
        // once the popup is gone).
        ASSERT_TRUE(activar(*principal));
        escribirEnCelda(*v->grilla, 0, producto, QStringLiteral("arroz"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(guardado(), "ARROZ");
        // Opened by a double click on the cell, with nothing typed: F2 is the document window's "Editar".
        const QModelIndex celda = v->grilla->model()->index(0, producto);
        clicEnCelda(*v->grilla, 0, producto);
        QCoreApplication::processEvents();
        QTest::mouseDClick(v->grilla->viewport(), Qt::LeftButton, {}, v->grilla->visualRect(celda).center());
        auto *lista = qobject_cast<QComboBox *>(QApplication::focusWidget());
        ASSERT_TRUE(lista && lista->objectName() == u"listaDeCelda");
        pulsar(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(lista->view()->isVisible());
        const QStringList tramos = QString::fromUtf8(c.teclas).split(u'\b');
        for (qsizetype i = 0; i < tramos.size(); ++i) {
            if (i > 0) pulsar(Qt::Key_Backspace);
            teclear(tramos[i]);
        }
        ASSERT_TRUE(lista->view()->isVisible());
        EXPECT_EQ(lista->view()->currentIndex().data(Qt::UserRole).toString(), QLatin1String(c.elegido));
        EXPECT_EQ(guardado(), "ARROZ");
        EXPECT_EQ(enLinea(), "ARROZ");
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(guardado(), QLatin1String(c.elegido));
        EXPECT_EQ(enLinea(), QLatin1String(c.elegido));
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}
