/*
 * Checks the numbering of master records and the taxpayer lookup against a real database. The
 * numbering tests set a counter in UltimosId for company 1, branch 1, call tomarCodigoAutomatico
 * and compare both the code returned and the counter left behind. They cover the format, the upper
 * limit, a rollback and four stations drawing numbers at once. The last test fills DGII_RNC with
 * three rows and reads them back through consultarRNC, one call for each outcome it can report.
 */
#include "CodigoAutomatico.h"
#include "BaseDePrueba.h"
#include "RegistroRNC.h"

#include <QMutex>
#include <QSet>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

class CodigoAutomatico_ : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    // The column name is spliced in with arg because SQL cannot bind an identifier; the value
    // itself is bound.
    void contador(const char *columna, const QVariant &valor) {
        cx().ejecutar(QStringLiteral("UPDATE UltimosId SET %1 = :v WHERE IdCompania = 1 AND IdSucursal = 1")
                          .arg(QLatin1String(columna)),
                      {{"v", valor}});
    }
    // toInt turns a value that is not a number into 0, so a 0 read here does not by itself prove
    // that the counter holds 0.
    int leer(const char *columna) {
        return cx()
            .valor(QStringLiteral("SELECT %1 FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1")
                       .arg(QLatin1String(columna)))
            .toInt();
    }
};

} // namespace

// The counter holds the last number given, so the code carries the next one: 41 gives C000042. The
// prefix goes in front of the six digits without counting toward them, and 999998 still yields
// V-999999, the highest code.
TEST_P(CodigoAutomatico_, PrefijoYSeisDigitos) {
    struct {
        db::IdInterno tipo;
        const char *columna;
        QVariant antes;
        const char *prefijo;
        const char *codigo;
    } casos[] = {
        {db::IdInterno::IdCliente, "IdCliente", 41, "C", "C000042"},
        {db::IdInterno::IdSuplidor, "IdSuplidor", 9, "S", "S000010"},
        {db::IdInterno::IdProducto, "IdProducto", 0, "", "000001"},
        {db::IdInterno::IdVendedor, "IdVendedor", 999998, "V-", "V-999999"},
    };
    for (const auto &c : casos) {
        contador(c.columna, c.antes);
        EXPECT_EQ(tomarCodigoAutomatico(cx(), c.tipo, 1, 1, QString::fromUtf8(c.prefijo)), QString::fromUtf8(c.codigo));
    }
}

TEST_P(CodigoAutomatico_, EnElLimiteNoEscribeNada) {
    contador("IdCliente", 999999);
    // FAIL is reached only if no exception came, and it leaves the test at once.
    try {
        tomarCodigoAutomatico(cx(), db::IdInterno::IdCliente, 1, 1, QStringLiteral("C"));
        FAIL();
    } catch (const ErrorLimiteCodigos &e) {
        EXPECT_EQ(e.mensaje(),
                  QStringLiteral("Esta sucursal excedio el límite de clientes.\nComuniquese con su administrador."));
    }
    // The refusal must come before the counter is written, or it would now stand at 1000000.
    EXPECT_EQ(leer("IdCliente"), 999999);
    EXPECT_EQ(mensajeLimiteCodigos(db::IdInterno::IdSuplidor),
              QStringLiteral("Esta sucursal excedio el límite de Suplidores.\nComuniquese con su administrador."));
    // Branch 77 must end in a database error, not in a code that starts from 1.
    EXPECT_THROW(tomarCodigoAutomatico(cx(), db::IdInterno::IdCliente, 1, 77, QStringLiteral("C")), db::ErrorBaseDatos);
}

TEST_P(CodigoAutomatico_, UnaGrabacionDeshechaDevuelveElNumero) {
    contador("IdCliente", 5);
    {
        // The block ends without confirmar, so the destructor of t undoes the step from 5 to 6
        // before the counter is read again.
        db::Transaccion t(cx());
        EXPECT_EQ(tomarCodigoAutomatico(cx(), db::IdInterno::IdCliente, 1, 1, {}), QStringLiteral("000006"));
    }
    EXPECT_EQ(leer("IdCliente"), 5);
}

TEST_P(CodigoAutomatico_, VariasEstacionesNuncaRepiten) {
    contador("IdCliente", 0);
    QStringList codigos;
    QMutex m;
    const auto errores = pruebas::enEstaciones(base(), 4, [&](int, db::Conexion &c) {
        for (int i = 0; i < 10; ++i) {
            // One transaction per code: the number is settled by confirmar before the code is
            // recorded as given.
            db::Transaccion t(c);
            const QString codigo = tomarCodigoAutomatico(c, db::IdInterno::IdCliente, 1, 1, QStringLiteral("C"));
            t.confirmar();
            // The lock guards only the shared list, and is taken after confirmar so that no
            // station holds it while it waits on the database.
            QMutexLocker l(&m);
            codigos << codigo;
        }
    });
    // The streamed front() is evaluated only when the check fails, that is, when the list has an
    // element.
    EXPECT_TRUE(errores.empty()) << errores.front();
    // A set drops duplicates, so 4 stations times 10 codes must leave 40; the counter at 40 then
    // shows that no number was skipped either.
    EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), 40);
    EXPECT_EQ(leer("IdCliente"), 40);
}

TEST_P(CodigoAutomatico_, ConsultaDelRegistroDeContribuyentes) {
    const auto fila = [&](const char *rnc, const char *razon, const char *comercial, const char *direccion,
                          const char *numero, const char *urb, const char *tel, const char *estatus) {
        cx().ejecutar(
            QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL, DIRECCION, "
                           "NUMERO, URBANIZACION, TELEFONO, ESTATUS) VALUES (:a, :b, :c, :d, :e, :f, :g, :h)"),
            {{"a", rnc},
             {"b", razon},
             {"c", comercial},
             {"d", direccion},
             {"e", numero},
             {"f", urb},
             {"g", tel},
             {"h", estatus}});
    };
    fila("101000001", "ACME SRL", "", "CALLE 1", "", "", "5551234", "ACTIVO");
    fila("101000002", "BETA SA", "LA BETA", "AV. 2", "14", "NACO", "80955512", "ACTIVO");
    fila("101000003", "GAMA", "", "", "", "", "", "SUSPENDIDO");

    // The number is typed with dashes and stored without them. With no trade name the legal name
    // is used, the empty address parts leave no stray commas, and the seven-digit phone gains the
    // 809 area code.
    const ConsultaRNC a =
        consultarRNC(cx(), QStringLiteral("1-01-00000-1"), QStringLiteral("Clientes"), QStringLiteral("ClienteNombre"));
    ASSERT_EQ(a.estado, ConsultaRNC::Estado::Valido);
    EXPECT_EQ(a.negocio, QStringLiteral("ACME SRL"));
    EXPECT_EQ(a.direccion, QStringLiteral("CALLE 1"));
    EXPECT_EQ(a.telefono, QStringLiteral("(809)555-1234"));

    // Here the trade name wins over the legal one and the three address parts are joined with
    // commas. The phone has eight digits, which fits no pattern, so it comes back as stored.
    const ConsultaRNC b =
        consultarRNC(cx(), QStringLiteral("101000002"), QStringLiteral("Clientes"), QStringLiteral("ClienteNombre"));
    EXPECT_EQ(b.negocio, QStringLiteral("LA BETA"));
    EXPECT_EQ(b.direccion, QStringLiteral("AV. 2, 14, NACO"));
    EXPECT_EQ(b.telefono, QStringLiteral("80955512"));

    // A row that exists but is not ACTIVO is told apart from a number with no row, which the next
    // check covers.
    EXPECT_EQ(
        consultarRNC(cx(), QStringLiteral("101000003"), QStringLiteral("Clientes"), QStringLiteral("ClienteNombre"))
            .estado,
        ConsultaRNC::Estado::NoActivo);
    EXPECT_EQ(
        consultarRNC(cx(), QStringLiteral("999"), QStringLiteral("Clientes"), QStringLiteral("ClienteNombre")).estado,
        ConsultaRNC::Estado::NoValido);
}

VELMAR_EN_AMBOS_MOTORES(CodigoAutomatico_);
