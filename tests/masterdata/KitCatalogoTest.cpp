// The catalogue kit on each backend: keys numbered within the company and parents, the name
// check, typed duplicates, the class -> category cascade and the neighbour captions.
#include "Catalogos.h"
#include "ClaveSiguiente.h"
#include "ConDataModule.h"
#include "EtiquetaVecina.h"
#include "MensajesDePrueba.h"
#include "TfmCatalogo.h"
#include "TfmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

using T = Campo::Tipo;
using E = CampoCatalogo::Editor;

// A carrier catalogue put together by hand, to test the chained country, province, city and sector
// lists without depending on a descriptor of the program.
DescriptorCatalogo transportistas() {
    DescriptorCatalogo d{QStringLiteral("TfmTransportista"), QStringLiteral("Transportista"), 220, 3, 2, 2, 220};
    d.tabla = QStringLiteral("Transportistas");
    // IdCompania has no editor. The four geography fields use lists, which completar below expects
    // to be combo boxes.
    d.campos = {{{QStringLiteral("IdCompania"), T::Entero, {}, true}, E::Ninguno},
                {{QStringLiteral("IdTransportista"), T::Texto, QStringLiteral("Código"), true}, E::Texto, 10},
                {{QStringLiteral("TransportistaNombre"), T::Texto, QStringLiteral("Nombre")}, E::Texto, 50},
                {{QStringLiteral("IdPais"), T::Entero, QStringLiteral("País")}, E::Lista},
                {{QStringLiteral("IdEstado"), T::Entero, QStringLiteral("Provincia")}, E::Lista},
                {{QStringLiteral("IdCiudad"), T::Entero, QStringLiteral("Ciudad")}, E::Lista},
                {{QStringLiteral("IdZip"), T::Entero, QStringLiteral("Sector")}, E::Lista}};
    d.columnaClave = QStringLiteral("IdTransportista");
    // Receives the window and looks its editors up by field name. The cast gives null if a name is
    // mistyped or the editor is not a combo box, so these names must match the fields above. The
    // lists go in from parent to child.
    d.completar = [](TfmCatalogo &v) {
        auto combo = [&v](const char *c) { return qobject_cast<QComboBox *>(v.editor(QString::fromLatin1(c))); };
        agregarGeografia(v.listas(), combo("IdPais"), combo("IdEstado"), combo("IdCiudad"), combo("IdZip"));
    };
    return d;
}

// Opens catalogue windows on a fresh database and drives them through their own buttons and
// editors; results are then read with SQL, not from the window.
class KitCatalogo : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The windows ask for the rights of this role. The test of rights changes the Roles row
        // with this same id.
        tdm.Sesion.IdRol = 1;
    }
    std::unique_ptr<TfmCatalogo> abrir(DescriptorCatalogo d) {
        auto v = std::make_unique<TfmCatalogo>(tdm, std::move(d));
        // The unique_ptr owns the window. Were it also to delete itself on closing, it would be
        // destroyed twice.
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->show();
        v->dxBarApplyWhereClick(); // the first activation searches
        return v;
    }
    // Adds a row: the editors typed in order, then "Grabar".
    bool agregar(TfmCatalogo &v, const std::vector<std::pair<const char *, QString>> &tecleado) {
        // Returns what saving returns. On false the window is still adding, with the typed text in
        // place. Keys are sent, not setText, because a line edit emits textEdited only for user
        // input.
        v.dxNuevoClick();
        for (const auto &par : tecleado)
            QTest::keyClicks(v.texto(QString::fromLatin1(par.first)), par.second);
        return v.dxGrabarClick();
    }
    QVariant valor(const QString &sql) { return vm().valor(sql); }

    // Collects the messages of a test in order. They add up until mostrados is cleared, so
    // textos() is compared with all those shown since then.
    MensajesDePrueba mensajes;
};

} // namespace

TEST_P(KitCatalogo, ClavesSiguientesDentroDeLaCompaniaYElNombreRequerido) {
    // Another company's brands do not count.
    vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (7, 'Otra')"));
    // If the next key were taken over all companies, Acme would get 41 and not 1.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosMarcas (IdCompania, IdProductoMarca, ProductoMarcaNombre) "
                                 "VALUES (7, 40, 'Ajena')"));
    auto v = abrir(descriptorCatalogo(303));
    ASSERT_TRUE(agregar(*v, {{"ProductoMarcaNombre", QStringLiteral("Acme")}}));
    ASSERT_TRUE(agregar(*v, {{"ProductoMarcaNombre", QStringLiteral("Bosch")}}));
    // Acme took 1 and Bosch 2, although the table already holds a 40 in company 7.
    EXPECT_EQ(valor(QStringLiteral("SELECT IdProductoMarca FROM ProductosMarcas WHERE ProductoMarcaNombre = 'Bosch'"))
                  .toInt(),
              2);
    // Nobody typed these two flags: saving sets them on a new row.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ProductosMarcas WHERE IdCompania = 1 AND Replicar = 1 AND "
                                   "Publicar = 1"))
                  .toInt(),
              2);

    v->dxNuevoClick();
    // Saving with an empty name is refused with a single message; the focus goes to the missing
    // field and the window stays in adding mode.
    EXPECT_FALSE(v->dxGrabarClick());
    EXPECT_EQ(mensajes.textos(), QStringList{"Especifique el Nombre."});
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Abort);
    EXPECT_EQ(v->focusWidget(), v->editor(QStringLiteral("ProductoMarcaNombre")));
    EXPECT_EQ(v->windowTitle(), "Agregando Marca");
    // Acme, Bosch and the other company's brand; the refused row is not there.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ProductosMarcas")).toInt(), 3);

    // Editing keeps the key.
    v->dxCancelarClick();
    v->qrDatos->primero();
    v->dxEditarClick();
    // The box is emptied first, since keys are added to the text already in it.
    v->texto(QStringLiteral("ProductoMarcaNombre"))->setText(QString());
    QTest::keyClicks(v->texto(QStringLiteral("ProductoMarcaNombre")), QStringLiteral("Cambiada"));
    ASSERT_TRUE(v->dxGrabarClick());
    // The first row is Acme with key 1, and its new name is found under that same key.
    EXPECT_EQ(valor(QStringLiteral("SELECT IdProductoMarca FROM ProductosMarcas WHERE ProductoMarcaNombre = "
                                   "'Cambiada'"))
                  .toInt(),
              1);
}

TEST_P(KitCatalogo, LaCategoriaNuevaSeNumeraEntreLasDeSuClase) {
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) "
                                 "VALUES (1, 1, 'A'), (1, 2, 'B')"));
    // Categories 1 and 2 go to class 1, and 3, 4 and 5 to class 2. The new one in class 1 must be
    // 3, even though class 2 has a 3 already; numbered over the whole table it would be 6.
    for (int c = 1; c <= 5; ++c)
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosCategorias (IdCompania, IdProductoClase, "
                                     "IdProductoCategoria, ProductoCategoriaNombre) VALUES (1, :c, :n, 'x')"),
                      {{"c", c <= 2 ? 1 : 2}, {"n", c <= 2 ? c : c}});
    auto v = abrir(descriptorCatalogo(301));
    v->dxNuevoClick();
    auto *clase = qobject_cast<QComboBox *>(v->editor(QStringLiteral("IdProductoClase")));
    ASSERT_EQ(clase->count(), 2);
    clase->setCurrentIndex(0);
    // A combo box does not emit activated when its index is set from code, so the signal is sent
    // by hand as if the user had picked the class.
    emit clase->activated(0);
    QTest::keyClicks(v->texto(QStringLiteral("ProductoCategoriaNombre")), QStringLiteral("Nueva"));
    ASSERT_TRUE(v->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
    // The class in the WHERE also proves that the choice made in the list was the one stored.
    EXPECT_EQ(valor(QStringLiteral("SELECT IdProductoCategoria FROM ProductosCategorias WHERE "
                                   "ProductoCategoriaNombre = 'Nueva' AND IdProductoClase = 1"))
                  .toInt(),
              3);
}

TEST_P(KitCatalogo, CodigoTecleadoDuplicadoYDerechosDelRol) {
    auto v = abrir(descriptorCatalogo(4));
    ASSERT_TRUE(agregar(*v, {{"IdAlmacen", QStringLiteral("01")}, {"AlmacenNombre", QStringLiteral("Central")}}));
    // The same code again: refused with a readable message, and what was typed stays for
    // correction, as the next checks show.
    EXPECT_FALSE(agregar(*v, {{"IdAlmacen", QStringLiteral("01")}, {"AlmacenNombre", QStringLiteral("Otro")}}));
    EXPECT_EQ(mensajes.textos(), QStringList{"Este registro ya existe."});
    EXPECT_EQ(v->texto(QStringLiteral("AlmacenNombre"))->text(), "Otro");
    EXPECT_EQ(v->windowTitle(), "Agregando Almacén");
    v->dxCancelarClick();

    mensajes.mostrados.clear();
    // The window is already open and has just been adding rows, so the refusal below shows that
    // the role's rights are looked at when the button is pressed.
    vm().ejecutar(QStringLiteral("UPDATE Roles SET eSistema = '0000000000000000000000000' WHERE IdRol = 1"));
    v->dxEditarClick();
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
    EXPECT_EQ(v->windowTitle(), "Consultando Almacén");
}

TEST_P(KitCatalogo, LaEtiquetaVecinaAbreLaVentanaSoloConElDerecho) {
    RegistroVentanas registro;
    int abiertas = 0;
    registro.registrar(
        {304, QStringLiteral("TfmClase"), QStringLiteral("Clase"), Apertura::Hija, [&abiertas](QWidget *) -> QWidget * {
             ++abiertas;
             return new QWidget;
         }});
    TfmMain principal(registro);
    principal.Accion(QStringLiteral("acInvClase"))->setEnabled(true);
    // The label gets only a caption and a number. That number must lead it to the registered
    // window and to the action that guards it.
    EtiquetaVecina etiqueta(QStringLiteral("Clase:"), 304);
    etiqueta.show();
    QTest::mouseClick(&etiqueta, Qt::LeftButton);
    EXPECT_EQ(abiertas, 1);
    EXPECT_TRUE(mensajes.textos().isEmpty());

    // With the action off, the same click opens nothing: the counter stays at 1 and a warning
    // appears instead.
    principal.Accion(QStringLiteral("acInvClase"))->setEnabled(false);
    QTest::mouseClick(&etiqueta, Qt::LeftButton);
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
    EXPECT_EQ(mensajes.mostrados.back().tipo, TipoMensaje::Advertencia);
}

TEST_P(KitCatalogo, LaGeografiaSigueAlRegistroYAlPadreElegido) {
    // Alfa gets one province and Beta two, so the length of the province list tells which country
    // it was filled for.
    vm().ejecutar(QStringLiteral("INSERT INTO Paises (IdPais, PaisNombre) VALUES (91, 'Alfa'), (92, 'Beta')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES (91, 1, 'Norte'), "
                                 "(92, 1, 'Sur'), (92, 2, 'Este')"));
    // Province 2 exists only in Beta, so the name Este can come only from the pair 92 and 2.
    vm().ejecutar(QStringLiteral("INSERT INTO Transportistas (IdCompania, IdTransportista, TransportistaNombre, "
                                 "IdPais, IdEstado) VALUES (1, 'T1', 'Rápido', 92, 2)"));
    auto v = abrir(transportistas());
    auto *pais = qobject_cast<QComboBox *>(v->editor(QStringLiteral("IdPais")));
    auto *estado = qobject_cast<QComboBox *>(v->editor(QStringLiteral("IdEstado")));
    // Browsing: the row's own names.
    EXPECT_EQ(pais->currentText(), "Beta");
    EXPECT_EQ(estado->count(), 2);
    EXPECT_EQ(estado->currentText(), "Este");

    // Editing: a new country offers its provinces and lets go of the old province.
    v->dxEditarClick();
    // Index 0 is Alfa. As in the class list, activated has to be sent by hand for the province
    // list to follow.
    pais->setCurrentIndex(0);
    emit pais->activated(0);
    EXPECT_EQ(estado->count(), 1);
    EXPECT_EQ(estado->currentIndex(), -1);
    ASSERT_TRUE(v->dxGrabarClick());
    const auto fila =
        vm().primeraFila(QStringLiteral("SELECT IdPais, IdEstado FROM Transportistas WHERE IdTransportista = 'T1'"));
    EXPECT_EQ(fila->value(0).toInt(), 91);
    // The old province was let go, not kept by number: 91 with 2 would name a province that does
    // not exist.
    EXPECT_TRUE(fila->value(1).isNull());

    // A country added elsewhere appears when the window is activated with its list in focus.
    const int antes = pais->count();
    // Written straight to the table, so the open window has no notice of it until it is activated.
    vm().ejecutar(QStringLiteral("INSERT INTO Paises (IdPais, PaisNombre) VALUES (93, 'Gamma')"));
    // The refresh is for the list that has the focus, so this must come before the event.
    pais->setFocus();
    QEvent activacion(QEvent::WindowActivate);
    // sendEvent returns once the event has been handled, so the list can be counted at once.
    // Refilling it must also keep Alfa chosen.
    QApplication::sendEvent(v.get(), &activacion);
    EXPECT_EQ(pais->count(), antes + 1);
    EXPECT_EQ(pais->currentText(), "Alfa");
}

// Four stations add ten brands each at the same time. 40 distinct keys with a maximum of 40 mean
// neither a repeated key nor a gap.
TEST_P(KitCatalogo, EstacionesQueAgreganALaVezTomanClavesDistintas) {
    constexpr int estaciones = 4, marcas = 10;
    const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        for (int i = 0; i < marcas; ++i) {
            // The key is taken and its row inserted in one transaction, so no other station sees
            // the number as used without its row, or the other way round.
            db::Transaccion t(c);
            const int clave = claveSiguiente(c, QStringLiteral("ProductosMarcas"), QStringLiteral("IdProductoMarca"),
                                             {{"IdCompania", 1}});
            c.ejecutar(QStringLiteral("INSERT INTO ProductosMarcas (IdCompania, IdProductoMarca, ProductoMarcaNombre) "
                                      "VALUES (1, :k, :n)"),
                       {{"k", clave}, {"n", QStringLiteral("E%1-%2").arg(e).arg(i)}});
            t.confirmar();
        }
    });
    // A key clash in a station comes back as an error text, and the first one is shown.
    ASSERT_TRUE(errores.empty()) << errores.front();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT IdProductoMarca) FROM ProductosMarcas")).toInt(),
              estaciones * marcas);
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(IdProductoMarca) FROM ProductosMarcas")).toInt(), estaciones * marcas);
}

// TEST_P cases run only when their suite is instantiated, so this line must stay for the tests
// above to count.
VELMAR_EN_AMBOS_MOTORES(KitCatalogo);
