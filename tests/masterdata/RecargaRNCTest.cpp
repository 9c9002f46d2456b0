// Reloading the taxpayer registry: the whole file or nothing, on both backends, through the
// window as the user runs it and through the service for cancel.
#include "RecargaRNC.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "TfmActualizarRNC.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The closing sentence shared by the failure and cancel messages below; each test puts its own
// reason in front of it.
const QString Anterior = QStringLiteral("El registro anterior no fue modificado.");

// The two seeded numbers, 101000001 and 101000002, appear in none of the files loaded here.
// Finding them afterwards means the old registry survived, and their absence means it was
// replaced.
class Registro : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The registry as a previous reload left it.
        for (const char *rnc : {"101000001", "101000002"})
            vm().ejecutar(QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, ESTATUS) VALUES (:r, "
                                         "'ANTERIOR', 'ACTIVO')"),
                          {{"r", rnc}});
    }
    // Takes bytes rather than text so that Windows-1252 letters reach the file undecoded. Each
    // call truncates and rewrites the same path, and the QFile closes on return, before the window
    // opens it. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QString archivo(const QByteArray &contenido) {
        const QString ruta = carpeta.filePath(QStringLiteral("DGII_RNC.txt"));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }
    // Sorted by number as text, so results do not depend on the order of the lines in the file.
    QStringList rncs() {
        QStringList r;
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT RNC_CEDULA FROM DGII_RNC ORDER BY RNC_CEDULA"));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // Runs the window on that file; returns the messages shown.
    QStringList procesar(const QString &ruta) {
        // The QPointer turns null if the window deletes itself on closing, which keeps the later
        // checks valid; deleting a null pointer does nothing.
        QPointer<TfmActualizarRNC> ventana = new TfmActualizarRNC(tdm);
        ventana->show();
        ventana->txtArchivo->setText(ruta);
        ventana->ProcesarClick();
        // Has to be worked out before the delete, which would make the pointer null and every
        // window look closed.
        cerrada = ventana.isNull() || !ventana->isVisible();
        delete ventana.data();
        return mensajes.textos();
    }
    QTemporaryDir carpeta;
    MensajesDePrueba mensajes;
    // Outcome of the latest procesar() call, and meaningful only after one.
    bool cerrada = false;
};

// Three accepted shapes: ten fields, ten fields plus a closing bar that yields an empty eleventh,
// and a name holding the byte D1. The literal is split after that byte because the A that follows
// would otherwise be read as part of the hex escape.
const QByteArray TresLineas =
    "401000001|EMPRESA UNO SRL|UNO|COMERCIO|CALLE 1|10|ENSANCHE|8095551234|01/02/2000|ACTIVO\r\n"
    "401000002|EMPRESA DOS SRL||SERVICIOS|CALLE 2|||5551234|03/04/2005|SUSPENDIDO|\r\n"
    "00100000003|JUAN PE\xd1"
    "A||||||||ACTIVO\r\n";

} // namespace

// The sorted list starts with the file's third line, since "001..." comes before "401..." as text.
// The two seeded rows must be gone.
TEST_P(Registro, UnArchivoDeTresLineasDejaExactamenteTresFilas) {
    EXPECT_EQ(procesar(archivo(TresLineas)), QStringList{"El procesos se realizó satisfactoriamente!"});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(rncs(), QStringList({"00100000003", "401000001", "401000002"}));
    // A Windows-1252 name reads as its letters; empty fields are empty texts.
    const auto juan = vm().primeraFila(
        QStringLiteral("SELECT NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL FROM DGII_RNC WHERE RNC_CEDULA = '00100000003'"));
    ASSERT_TRUE(juan);
    EXPECT_EQ(juan->value(0).toString(), QStringLiteral("JUAN PEÑA"));
    EXPECT_EQ(juan->value(1).toString(), QString());
}

// The first case puts three good lines before the bad one, so a reload that kept what it had read
// so far would show up in the final list. The window stays open after each refusal.
TEST_P(Registro, UnArchivoMalFormadoConservaElRegistroAnteriorYLoDice) {
    const struct {
        const char *caso;
        QByteArray contenido;
        QString mensaje;
    } casos[] = {
        {"campos de menos", TresLineas + "401000004|SOLO|TRES\r\n",
         "La línea 4 del archivo no es del registro de contribuyentes: tiene 3 campos en lugar de 10.\n" + Anterior},
        {"sin número", "|EMPRESA|||||||||\n",
         "La línea 1 del archivo no es del registro de contribuyentes: no tiene RNC o cédula.\n" + Anterior},
        {"vacío", "", "El archivo no tiene registros.\n" + Anterior},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        mensajes.mostrados.clear();
        EXPECT_EQ(procesar(archivo(c.contenido)), QStringList{c.mensaje});
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
        EXPECT_FALSE(cerrada);
        EXPECT_EQ(rncs(), QStringList({"101000001", "101000002"}));
    }
}

// If quotes delimited fields, the unclosed one in 401000002 could swallow the line after it and
// 401000003 would be lost. The second case puts it at the very end of the file.
TEST_P(Registro, LasComillasSonLetrasDelNombreYSeGuardanComoVienen) {
    const QByteArray enMedio = "401000001|COLMADO \"LA ESQUINA\" SRL||||||||ACTIVO\r\n";
    const QByteArray alEmpezar = "401000003|\"LA ESQUINA\" COLMADO SRL||||||||ACTIVO\r\n";
    // Has no line ending of its own: the first case adds one, and the second uses it as a last
    // line without one.
    const QByteArray sinCerrar = "401000002|\"LA ESQUINA COLMADO SRL||||||||ACTIVO";
    const struct {
        const char *caso;
        QByteArray contenido;
    } casos[] = {
        {"sin cerrar en una línea del medio", enMedio + sinCerrar + "\r\n" + alEmpezar},
        {"sin cerrar en la última línea", enMedio + alEmpezar + sinCerrar},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        mensajes.mostrados.clear();
        EXPECT_EQ(procesar(archivo(c.contenido)), QStringList{"El procesos se realizó satisfactoriamente!"});
        QStringList nombres;
        vm().recorrer(QStringLiteral("SELECT RNC_CEDULA, NOMBRE_RAZON_SOCIAL FROM DGII_RNC ORDER BY RNC_CEDULA"), {},
                      [&](const QSqlQuery &q) { nombres << q.value(0).toString() + u'=' + q.value(1).toString(); });
        EXPECT_EQ(nombres, QStringList({"401000001=COLMADO \"LA ESQUINA\" SRL", "401000002=\"LA ESQUINA COLMADO SRL",
                                        "401000003=\"LA ESQUINA\" COLMADO SRL"}));
    }
}

// The callback returns true on its first call and false on its second, which cancels the reload.
// Exactly two notices are expected, so progress must not be reported again after the cancel.
TEST_P(Registro, CancelarConservaElRegistroAnterior) {
    QByteArray contenido;
    // The file must be long enough for progress to be reported at least twice, or the callback
    // would never get to cancel.
    for (int i = 0; i < 5000; ++i)
        contenido += QByteArray::number(500000000 + i) + "|EMPRESA||||||||ACTIVO\n";
    // The buffer reads `contenido` in place, so the array must outlive it and stay unchanged
    // during the reload.
    QBuffer buffer(&contenido);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    RecargaRNC recarga(vm());
    std::vector<qint64> avisos;
    recarga.progreso = [&](qint64 leidos, qint64) {
        avisos.push_back(leidos);
        return avisos.size() < 2;
    };
    const ResultadoRecargaRNC r = recarga.recargar(buffer);
    EXPECT_EQ(r.estado, ResultadoRecargaRNC::Estado::Cancelado);
    EXPECT_EQ(r.mensaje, "Proceso cancelado.\n" + Anterior);
    EXPECT_EQ(avisos.size(), 2u);
    EXPECT_EQ(rncs(), QStringList({"101000001", "101000002"}));
}

VELMAR_EN_AMBOS_MOTORES(Registro);

// Checks the parsing of one line without a database. Extra fields are accepted when blank, as in
// the twelve-field case, but "EXTRA" makes the count 11 and the line is refused.
TEST(FilaRNC, CamposDeLaLinea) {
    // One character over the 255 allowed in a field.
    const QString largo(256, u'X');
    const struct {
        QStringList campos;
        bool valida;
        QString razon;
    } casos[] = {
        {QStringList{"1", "A", "", "", "", "", "", "", "", "ACTIVO"}, true, {}},
        {QStringList{" 1 ", "A", "", "", "", "", "", "", "", "ACTIVO", "", " "}, true, {}},
        {QStringList{"1", "A", "", "", "", "", "", "", "", "ACTIVO", "EXTRA"}, false, "tiene 11 campos en lugar de 10"},
        {QStringList{"1", largo, "", "", "", "", "", "", "", ""}, false, "el campo 2 excede 255 caracteres"},
        {QStringList{" ", "A", "", "", "", "", "", "", "", ""}, false, "no tiene RNC o cédula"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campos.join(u'|').toStdString());
        QString razon;
        const auto fila = interpretarFilaRNC(c.campos, &razon);
        EXPECT_EQ(fila.has_value(), c.valida);
        // For a valid line the reason must stay empty.
        EXPECT_EQ(razon, c.razon);
        // The second case supplies " 1 ", so the number has to come back trimmed.
        if (fila) { EXPECT_EQ((*fila)[0], "1"); }
    }
}
