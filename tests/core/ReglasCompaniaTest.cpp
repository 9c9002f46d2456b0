// The rules of the company, branch and user windows against a complete database of each backend:
// ids taken under a lock, the rows a saved branch owns, the fiscal range checks, the stored password.
#include "ReglasCompania.h"
#include "BaseDePrueba.h"
#include "ConjuntoDatos.h"
#include "Contrasenas.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Runs each TEST_P once per backend, through the instantiation that follows the class. The helpers
// put rows straight into the tables, so a test can set up a state without going through the rules
// it is about to check.
class Reglas : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    int contar(const char *sql) { return cx().valor(QString::fromLatin1(sql)).toInt(); }
    void compania(int id) {
        cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (:i, 'Otra')"),
                      {{"i", id}});
    }
    // Stores a range of company 1 under A, 01, 001 and type 01, with no validation. Only the AICF
    // and the limits vary, so two calls with the same AICF describe the same fiscal number.
    void rango(const char *aicf, qint64 desde, qint64 hasta, qint64 pd = 0, qint64 ph = 0) {
        cx().ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, "
                                     "Hasta, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', :a, '01', :d, "
                                     ":h, :pd, :ph)"),
                      {{"a", aicf}, {"d", desde}, {"h", hasta}, {"pd", pd}, {"ph", ph}});
    }
    // Builds a candidate with the same fixed key as rango(), so an equal AICF makes it compete
    // with the stored row. The next limits default to 0 and 0, which meet no range that starts at
    // 1.
    static RangoFiscal nuevo(const char *aicf, qint64 desde, qint64 hasta, qint64 pd = 0, qint64 ph = 0,
                             const char *tipo = "01") {
        return {1, "A", "01", "001", QString::fromLatin1(aicf), QString::fromLatin1(tipo), desde, hasta, pd, ph};
    }
    // Gives the message of the refusal, or an empty string when the range is accepted. The check
    // runs inside a transaction that is never confirmed, and an exception of another type escapes
    // and fails the test.
    QString rechazo(const RangoFiscal &r, const RangoFiscal *anterior = nullptr) {
        db::Transaccion t(cx());
        try {
            ReglasCompania::validarRangoFiscal(cx(), r, anterior);
        } catch (const ErrorDatos &e) { return e.mensaje(); }
        return {};
    }
};
VELMAR_EN_AMBOS_MOTORES(Reglas);

} // namespace

TEST_P(Reglas, LaNuevaBaseTraeVentanasPrefijoYNombreCorto) {
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Ventanas"), 126);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT VentanaNombre FROM Ventanas WHERE IdVentana = 7")).toString(),
              "Usuario");
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT CompaniaPrefijo FROM Companias WHERE IdCompania = 1")).toString(),
              "MC");
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT SucursalNC FROM Sucursales WHERE IdSucursal = 1")).toString(), "PRI");
}

TEST_P(Reglas, ProximosIdsDeCompaniaYSucursal) {
    compania(2);
    compania(5);
    db::Transaccion t(cx());
    // Companies 1, 2 and 5 exist, so the next id is 5 + 1 = 6; the gap at 3 and 4 is not filled.
    EXPECT_EQ(ReglasCompania::proximaCompania(cx()), 6);
    // Branches are numbered within their company: company 1 already has branch 1, so it gets 2.
    EXPECT_EQ(ReglasCompania::proximaSucursal(cx(), 1), 2);
    // The first branch of a company.
    EXPECT_EQ(ReglasCompania::proximaSucursal(cx(), 5), 1);
}

TEST_P(Reglas, DosEstacionesNuncaTomanElMismoIdDeCompania) {
    // Each station reads the next id and inserts it in one transaction, five times. The id has to
    // stay reserved from the read until confirmar(), or two stations would insert the same one and
    // an error would come back.
    const auto errores = enEstaciones(base(), 4, [](int, db::Conexion &c) {
        for (int i = 0; i < 5; ++i) {
            db::Transaccion t(c);
            c.ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (:i, 'X')"),
                       {{"i", ReglasCompania::proximaCompania(c)}});
            t.confirmar();
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    // 4 stations x 5 rows = 20, plus company 1, gives 21. A highest id that is also 21 shows that
    // no number was skipped.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Companias"), 21);
    EXPECT_EQ(contar("SELECT MAX(IdCompania) FROM Companias"), 21);
}

TEST_P(Reglas, UnaSucursalRecibeSusDocumentosYSuFilaDeIdsUnaSolaVez) {
    cx().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 2, 'B')"));
    ReglasCompania::completarSucursal(cx(), 1, 2);
    // The repeated call must change nothing: the counts below would come out as 50 and 2, or the
    // insert would fail, if it added the rows again.
    ReglasCompania::completarSucursal(cx(), 1, 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Documentos WHERE IdSucursal = 2"), 25);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM UltimosId WHERE IdSucursal = 2"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Documentos WHERE IdSucursal = 2 AND EsFactura = 1"), 4);
    EXPECT_EQ(contar("SELECT Inc FROM Documentos WHERE IdSucursal = 2 AND IdDocumento = 28"), 1);

    // A branch that lost a document type keeps what it has.
    cx().ejecutar(QStringLiteral("DELETE FROM Documentos WHERE IdSucursal = 2 AND IdDocumento = 28"));
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 40 WHERE IdSucursal = 2 AND IdDocumento = 4"));
    // The branch now has 24 of its 25 document types and a counter moved to 40. Completing it
    // again neither restores type 28 nor resets the counter, so numbers already handed out are not
    // issued twice.
    ReglasCompania::completarSucursal(cx(), 1, 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Documentos WHERE IdSucursal = 2"), 24);
    EXPECT_EQ(contar("SELECT Numero FROM Documentos WHERE IdSucursal = 2 AND IdDocumento = 4"), 40);
}

TEST_P(Reglas, RangosFiscalesInvertidosOCruzadosSeRechazan) {
    // The stored row holds 1 to 1000 as current and 5001 to 6000 as next; every case below is
    // measured against these two stretches.
    rango("001", 1, 1000, 5001, 6000);
    const QString invertido = QStringLiteral("El valor \"Desde\" no puede ser mayor que \"Hasta\".");
    const QString invertidoProximo =
        QStringLiteral("El valor \"ProximoDesde\" no puede ser mayor que \"ProximoHasta\".");
    const QString cruce =
        QStringLiteral("Este rango se cruza con otro rango del mismo tipo de comprobante; un NCF se repetiría.");
    struct Caso {
        RangoFiscal rango;
        QString mensaje;
        bool editado = false; // the stored row itself, changed
    };
    // Limits are inclusive: 1000 to 2000 collides on the single number 1000, and 6000 to 7000 on
    // 6000. A candidate's next range counts too, so 4000 to 5000 is refused because its 5500 to
    // 5600 lies within 5001 to 6000. A range can also collide with itself, as 2000 to 3000 does
    // with its own next 2500 to 4000, while 3001 is the first next value that fits.
    const Caso casos[] = {
        {nuevo("002", 10, 9), invertido},
        {nuevo("002", 2000, 3000, 3500, 3400), invertidoProximo},
        {nuevo("002", 2000, 3000, 3001, 3100), QString()},
        {nuevo("002", 2000, 3000, 2500, 4000), cruce},
        // The same series, DN, PECF, AICF and type: the numbers may not meet.
        {nuevo("001", 1000, 2000), cruce},
        {nuevo("001", 6000, 7000), cruce},
        {nuevo("001", 4000, 5000, 5500, 5600), cruce},
        {nuevo("001", 2000, 3000, 0, 100), cruce},
        {nuevo("001", 1001, 5000, 6001, 7000), QString()},
        // The row itself, edited: its own old limits do not count.
        {nuevo("001", 1, 2000, 5001, 6000), QString(), true},
    };
    // The same values as the stored row, passed as the earlier state only for the edited case.
    // That lets 1 to 2000 be accepted although it covers the stored 1 to 1000.
    const RangoFiscal guardado = nuevo("001", 1, 1000, 5001, 6000);
    for (const Caso &c : casos)
        EXPECT_EQ(rechazo(c.rango, c.editado ? &guardado : nullptr), c.mensaje)
            << c.rango.aicf.toStdString() << " " << *c.rango.desde;

    // A row whose key is changed is not compared with what it was.
    EXPECT_EQ(rechazo(nuevo("009", 1, 1000), &guardado), QString());
}

TEST_P(Reglas, SoloSeCruzanLosRangosQueFormanElMismoNCF) {
    rango("001", 1, 1000, 5001, 6000);
    // The fiscal number is series + DN + PECF + AICF + type + sequence: a range that differs in
    // any of them hands out other numbers, whatever its limits.
    struct Caso {
        const char *serie, *dn, *pecf, *aicf, *tipo;
        bool cruza;
    };
    const Caso casos[] = {
        {"A", "01", "001", "001", "01", true},  {"B", "01", "001", "001", "01", false},
        {"A", "02", "001", "001", "01", false}, {"A", "01", "002", "001", "01", false},
        {"A", "01", "001", "002", "01", false}, {"A", "01", "001", "001", "02", false},
    };
    for (const Caso &c : casos) {
        // 500 to 5500 overlaps both stored stretches, so when a case is accepted it can only be
        // because its key differs.
        const RangoFiscal r{1, c.serie, c.dn, c.pecf, c.aicf, c.tipo, 500, 5500, 0, 0};
        EXPECT_EQ(rechazo(r).isEmpty(), !c.cruza) << c.serie << c.dn << c.pecf << c.aicf << c.tipo;
    }
    // Parts cut at other places that spell the same number share its sequences.
    cx().ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta) "
                                 "VALUES (1, 'B', '0', '100', '001', '01', 1, 100)"));
    // B+0+100+001+01 and B+01+00+001+01 both spell B010000101, and 50 to 60 lies within 1 to 100.
    // Comparing the parts column by column would miss this collision.
    EXPECT_FALSE(rechazo({1, "B", "01", "00", "001", "01", 50, 60}).isEmpty());
    // Another company's ranges are its own.
    compania(2);
    // Same key and same limits as the row of company 1, so the company alone makes the difference.
    EXPECT_TRUE(rechazo({2, "A", "01", "001", "001", "01", 1, 1000, 0, 0}).isEmpty());
}

TEST(ContrasenaDeUsuario_, SoloLoEscritoCambiaElHashYPideConfirmacion) {
    ContrasenaDeUsuario nueva;
    nueva.recordar({});
    // Nothing has been typed yet, so there is nothing to confirm, even for a new user.
    EXPECT_FALSE(nueva.pideConfirmacion(true));
    // A user without a password logs in with the empty one.
    EXPECT_TRUE(plataforma::verificarContrasena(QString(), nueva.hashAGuardar()));
    nueva.escribir(QStringLiteral("clave"));
    EXPECT_TRUE(nueva.pideConfirmacion(true));
    EXPECT_FALSE(nueva.confirma(QStringLiteral("otra")));
    EXPECT_TRUE(nueva.confirma(QStringLiteral("clave")));
    const QString hash = nueva.hashAGuardar();
    EXPECT_NE(hash, "clave");
    // The hash is checked by verification against the typed text; the assertion before it makes
    // sure the plain text itself is not what gets stored.
    EXPECT_TRUE(plataforma::verificarContrasena(QStringLiteral("clave"), hash));

    ContrasenaDeUsuario editada;
    editada.recordar(hash);
    EXPECT_FALSE(editada.pideConfirmacion(false));
    // An untouched password returns the remembered hash as it was, so saving other changes to the
    // user leaves the login working.
    EXPECT_EQ(editada.hashAGuardar(), hash);
    // Cleared: confirmed with nothing typed.
    editada.escribir(QString());
    // Writing an empty text counts as a change, unlike not writing at all. The old password no
    // longer confirms it, and the hash to save now matches the empty one.
    EXPECT_TRUE(editada.pideConfirmacion(false));
    EXPECT_FALSE(editada.confirma(QStringLiteral("clave")));
    EXPECT_TRUE(editada.confirma(QString()));
    EXPECT_TRUE(plataforma::verificarContrasena(QString(), editada.hashAGuardar()));
}
