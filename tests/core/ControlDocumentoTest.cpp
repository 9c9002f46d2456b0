/*
 * Checks the rules a document window follows when it is activated, saved and closed, with no
 * database behind it. The header data set is built on a null connection with a single field, so
 * rows are added, filled and cancelled in memory. Refusals shown to the user are collected by
 * MensajesDePrueba and compared at the end of a test.
 */
#include "ControlDocumento.h"
#include "ConjuntoDatos.h"
#include "MensajesDePrueba.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {
const QString ocupado = QStringLiteral("En este momento ya se esta procesando una transacción.");

class ControlDocumento_ : public ::testing::Test {
protected:
    // Declared before control, which keeps a pointer to it: members are destroyed in reverse
    // order, so the data set outlives its user.
    ConjuntoDatos cabecera{nullptr, QStringLiteral("Transacciones"), {Campo(QStringLiteral("Numero"))}};
    ControlDocumento control{&cabecera};
    pruebas::MensajesDePrueba mensajes;
};
} // namespace

TEST_F(ControlDocumento_, LaPrimeraActivacionAgregaUnSoloDocumentoYEscNoLoBorra) {
    int nuevos = 0;
    cabecera.alNuevoRegistro = [&] { ++nuevos; };
    EXPECT_TRUE(control.activar());
    EXPECT_FALSE(control.activar());
    EXPECT_EQ(nuevos, 1);
    EXPECT_EQ(cabecera.estado(), ConjuntoDatos::Estado::Insercion);
    cabecera.setValor(QStringLiteral("Numero"), QStringLiteral("5"));
    // While the document is in insertion, Esc neither closes the window nor drops the typed 5;
    // after cancelar() it may close.
    EXPECT_FALSE(control.escCierra());
    EXPECT_EQ(cabecera.valor(QStringLiteral("Numero")).toString(), QStringLiteral("5"));
    cabecera.cancelar();
    EXPECT_TRUE(control.escCierra());
}

TEST_F(ControlDocumento_, UnaSegundaAccionDuranteElGrabadoSeRechaza) {
    EXPECT_FALSE(control.EnProceso());
    try {
        // The guard needs a name: a discarded temporary would be destroyed at once and the check
        // below would find nothing in process.
        auto guardia = control.procesar();
        EXPECT_TRUE(control.EnProceso());
        throw std::runtime_error("falla al grabar");
    } catch (const std::runtime_error &) {}
    EXPECT_FALSE(control.EnProceso()); // a failed save does not leave the window locked
    // EnProceso() shows the message itself when it answers true, so three calls leave one message.
    EXPECT_EQ(mensajes.textos(), QStringList{ocupado});
}

TEST_F(ControlDocumento_, ElCierreSoloSiElDocumentoSePuedeCancelar) {
    bool cerrandoAlCancelar = false;
    // The callback notes cerrando() while it runs, which shows that the closing state is set
    // before the document is cancelled and not after.
    EXPECT_TRUE(control.puedeCerrar(true, [&] { return cerrandoAlCancelar = control.cerrando(); }));
    EXPECT_TRUE(cerrandoAlCancelar);

    ControlDocumento otro(&cabecera);
    EXPECT_FALSE(otro.puedeCerrar(true, [] { return false; })); // the user said No
    EXPECT_FALSE(otro.cerrando());
    // An ErrorDatos from the callback does not escape: it is shown and counts as a refusal, and
    // the closing state is undone.
    EXPECT_FALSE(otro.puedeCerrar(true, []() -> bool { throw ErrorDatos(QStringLiteral("Sin conexión.")); }));
    EXPECT_FALSE(otro.cerrando());
    // With false the callback's consent is not enough, and the user is told to save. The plain No
    // above added no message.
    EXPECT_FALSE(otro.puedeCerrar(false, [] { return true; }));
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Sin conexión."), QStringLiteral("Debe grabar esta transaccion.")}));
}

TEST(ControlDocumento, CadaModoPermiteSuParteDeLaBarra) {
    struct Caso {
        ModoDocumento modo;
        AccionesDelModo acciones;
    };
    const Caso casos[] = {
        {ModoDocumento::Nuevo, {true, true, true, true, true}},
        // Loaded for change: another search stays open, the window asks before dropping it.
        {ModoDocumento::Modificando, {true, true, true, true, true}},
        // Shown only: nothing to save.
        {ModoDocumento::Consultando, {false, true, true, true, true}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ControlDocumento::acciones(c.modo), c.acciones) << int(c.modo);
    EXPECT_EQ(ControlDocumento().modo(), ModoDocumento::Nuevo);
}
