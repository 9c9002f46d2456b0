/*
 * Checks that creating a database is all or nothing, by killing the program part way, leaving
 * debris from an earlier run and starting two creations at once. Destino writes the data-link file
 * for each case and then looks at the database itself, reducing what it finds to Nada, Completa or
 * Incompleta. The tests compare that state with the exit code or error text of the creation.
 */
#include "Actualizador.h"
#include "BaseDePrueba.h"
#include "CreadorBaseDatos.h"
#include "Programa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {
// Incompleta covers tables without the final version or the Admin user, and also a database that
// cannot be opened or queried.
enum class Estado { Nada, Completa, Incompleta };

const char *nombre(Estado e) { return e == Estado::Nada ? "nada" : e == Estado::Completa ? "completa" : "incompleta"; }
// GoogleTest finds this overload through the namespace of Estado and prints the name in failures
// instead of raw bytes.
void PrintTo(Estado e, std::ostream *os) { *os << nombre(e); }

// Complete: the last version recorded and the user "Admin" present.
bool completa(db::Conexion &c) {
    return db::Actualizador::versionActual(c) == db::pasosActualizacion().last().version &&
           c.valor(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE Usuario = 'Admin'")).toInt() == 1;
}

// A data-link file and the database it names: a SQLite file not yet there, or an empty
// PostgreSQL database.
class Destino {
public:
    Destino(db::Motor motor, const QString &carpeta, int n) : motor_(motor) {
        udl_ = QDir(carpeta).filePath(QStringLiteral("Caso%1.UDL").arg(n));
        QString cadena;
        if (motor == db::Motor::SQLite) {
            archivo_ = QDir(carpeta).filePath(QStringLiteral("caso%1.db").arg(n));
            // The link holds a bare file name while archivo_ is the full path beside the UDL, so
            // the tests pass only if the program resolves the name against the UDL's folder.
            cadena = QStringLiteral("Provider=SQLite;Data Source=caso%1.db").arg(n);
        } else {
            QString razon;
            pg_ = BaseDePrueba::crear(motor, Contenido::Vacia, &razon);
            // GoogleTest's ASSERT macros cannot be used in a constructor, so a setup failure is
            // thrown.
            if (!pg_) throw std::runtime_error(razon.toStdString());
            cadena = pg_->cadenaConexion();
        }
        QFile f(udl_);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("no se pudo escribir el UDL");
        f.write("[oledb]\r\n" + cadena.toUtf8() + "\r\n");
    }
    const QString &udl() const { return udl_; }
    const QString &archivo() const { return archivo_; }

    Estado estado() {
        if (motor_ == db::Motor::SQLite) {
            // Must come before opening: SQLite normally creates a missing file when it opens one,
            // and the check itself would leave a database behind.
            if (!QFile::exists(archivo_)) return Estado::Nada;
            db::DatosConexion d;
            d.archivo = archivo_;
            db::Conexion c(d);
            if (!c.abrir()) return Estado::Incompleta;
            return leer(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"));
        }
        return leer(pg_->conexion(),
                    QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"));
    }

private:
    static Estado leer(db::Conexion &c, const QString &contarTablas) {
        try {
            // A PostgreSQL target exists from the start, so there "nothing" means no tables rather
            // than no database.
            if (c.valor(contarTablas).toInt() == 0) return Estado::Nada;
            return completa(c) ? Estado::Completa : Estado::Incompleta;
        } catch (const db::ErrorBaseDatos &) { return Estado::Incompleta; }
    }

    db::Motor motor_;
    QString udl_, archivo_;
    std::unique_ptr<BaseDePrueba> pg_;
};

class Creacion : public ::testing::TestWithParam<db::Motor> {
protected:
    void SetUp() override {
        if (GetParam() == db::Motor::PostgreSQL && qEnvironmentVariableIsEmpty("VELMAR_TEST_PG")) {
            // A developer without a PostgreSQL server gets a skip, but under CI the missing
            // variable is a failure, so these cases cannot drop out unnoticed.
            if (qEnvironmentVariableIsEmpty("CI")) GTEST_SKIP() << "VELMAR_TEST_PG no está definida";
            FAIL() << "VELMAR_TEST_PG no está definida";
        }
    }
    // The counter gives each target in a test its own names, Caso1.UDL, Caso2.UDL and so on,
    // within the shared folder.
    std::unique_ptr<Destino> destino() { return std::make_unique<Destino>(GetParam(), carpeta.path(), ++casos); }
    static QStringList crear(const Destino &d) {
        return {QStringLiteral("--crear-base"), d.udl(), QStringLiteral("--demo")};
    }

    QTemporaryDir carpeta;
    int casos = 0;
};
} // namespace

TEST_P(Creacion, MatadaEnCualquierMomentoDejaNadaOUnaBaseCompleta) {
    // The moments are spread over a whole run as long as it takes on this machine.
    auto primero = destino();
    QElapsedTimer reloj;
    reloj.start();
    const Salida completo = correrPrograma(crear(*primero));
    const qint64 duracion = reloj.elapsed();
    ASSERT_EQ(completo.estado, 0) << completo.errores.toStdString();
    ASSERT_EQ(primero->estado(), Estado::Completa);

    // If the full run took 2000 ms, 0.25 kills at 500 ms and 1.5 at 3000 ms, past the time the
    // measured run needed.
    for (const double fraccion : {0.05, 0.25, 0.5, 0.75, 0.95, 1.5}) {
        auto d = destino();
        {
            QProcess p;
            iniciarPrograma(p, crear(*d));
            ASSERT_TRUE(p.waitForStarted());
            QThread::msleep(qint64(fraccion * duracion));
            p.kill(); // SIGKILL: nothing of the program runs after it
            // Waits without limit, so the process is gone before its database is examined.
            p.waitForFinished(-1);
        }
        const Estado e = d->estado();
        ASSERT_NE(e, Estado::Incompleta) << fraccion;
        // The same command runs again on the same target: after Nada it must succeed despite the
        // interrupted attempt, and after Completa it must refuse.
        const Salida otra = correrPrograma(crear(*d));
        if (e == Estado::Nada) {
            EXPECT_EQ(otra.estado, 0) << fraccion << otra.errores.toStdString();
            EXPECT_EQ(d->estado(), Estado::Completa) << fraccion;
        } else {
            EXPECT_EQ(otra.estado, 1) << fraccion; // refused: the database is there
        }
        if (GetParam() == db::Motor::SQLite) { // what a killed run left beside it is gone
            EXPECT_FALSE(QFile::exists(archivoEnConstruccion(d->archivo()))) << fraccion;
        }
        std::printf("  %.2f de %lld ms: %s\n", fraccion, duracion, nombre(e));
    }
    if (GetParam() == db::Motor::SQLite) {
        // Any file not ending in .UDL or .db, such as a leftover journal, stays in this list and
        // fails the comparison.
        QStringList quedan = QDir(carpeta.path()).entryList(QDir::Files);
        quedan.removeIf(
            [](const QString &n) { return n.endsWith(QStringLiteral(".UDL")) || n.endsWith(QStringLiteral(".db")); });
        EXPECT_EQ(quedan, QStringList());
    }
}

VELMAR_EN_AMBOS_MOTORES(Creacion);

TEST(CreacionSqlite, LoQueDejoUnaCorridaAnteriorNoSeTomaPorBase) {
    QTemporaryDir carpeta;
    Destino d(db::Motor::SQLite, carpeta.path(), 1);
    const QString obra = archivoEnConstruccion(d.archivo());
    for (const QString &ruta : {obra, obra + QStringLiteral("-wal"), obra + QStringLiteral("-shm")}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file full of the letter x is not a SQLite database, so a creation that continued from
        // it could not end as Completa.
        f.write(QByteArray(4096, 'x'));
    }
    QString error;
    ASSERT_TRUE(crearBaseDatos(d.udl(), nullptr, &error)) << error.toStdString();
    EXPECT_EQ(d.estado(), Estado::Completa);
    for (const QString &ruta :
         {obra, obra + QStringLiteral("-wal"), obra + QStringLiteral("-shm"), d.archivo() + QStringLiteral("-wal")})
        EXPECT_FALSE(QFile::exists(ruta)) << ruta.toStdString();

    // A second creation of an existing database is refused and leaves it alone.
    EXPECT_FALSE(crearBaseDatos(d.udl(), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("La base de datos %1 ya existe.").arg(d.archivo()));
    EXPECT_EQ(d.estado(), Estado::Completa);
}

TEST(CreacionSqlite, DosCreacionesALaVezNoSeTocan) {
    QTemporaryDir carpeta;
    Destino d(db::Motor::SQLite, carpeta.path(), 1);
    QProcess otra;
    iniciarPrograma(otra, {QStringLiteral("--crear-base"), d.udl(), QStringLiteral("--demo")});
    ASSERT_TRUE(otra.waitForStarted());
    // Held still while it builds its file (its journal shows it has the file and is writing).
    const QString diario = archivoEnConstruccion(d.archivo()) + QStringLiteral("-wal");
    // Ends when the journal appears or the other process stops running; the short pause is there
    // to catch it while it is still writing.
    while (!QFile::exists(diario) && otra.state() == QProcess::Running)
        QThread::usleep(200);
    if (::kill(pid_t(otra.processId()), SIGSTOP) != 0 || !QFile::exists(diario)) {
        otra.waitForFinished(-1);
        GTEST_SKIP() << "la otra creación terminó antes de verla trabajar";
    }
    QString error;
    EXPECT_FALSE(crearBaseDatos(d.udl(), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("La base de datos %1 se está creando en otro proceso.").arg(d.archivo()));
    // The final name must not exist yet: the work is done under the construction name until the
    // database is complete.
    EXPECT_FALSE(QFile::exists(d.archivo()));
    ::kill(pid_t(otra.processId()), SIGCONT);
    ASSERT_TRUE(otra.waitForFinished(-1));
    // Once resumed, the first creation has to finish normally, which shows the refused one did not
    // disturb its files.
    EXPECT_EQ(otra.exitCode(), 0) << otra.readAllStandardError().toStdString();
    EXPECT_EQ(d.estado(), Estado::Completa);
}
