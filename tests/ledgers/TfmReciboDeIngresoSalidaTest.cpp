// The customer receipt's printing and e-mail inside the main window, by keys and clicks: a receipt
// being entered is saved before it goes out, a saved one is found and printed again on its copy
// rows (the private CUPS-PDF queue) or previewed, and its PDF goes to the e-mail dialog and the
// private SMTP server.
#include "../core/BuscarPorNumero.h"
#include "../core/CorreoEnviado.h"
#include "../documents/VentaGrabada.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ColaCups.h"
#include "Impresoras.h"
#include "ServidorCorreo.h"
#include "TfmDlgEmail.h"
#include "TfmReciboDeIngreso.h"
#include "TfmVistaPreliminar.h"
#include "VentanaDeAplicacionDePrueba.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QStatusBar>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class SalidaDelRecibo : public ConVentanaDeAplicacion<TfmReciboDeIngreso> {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        for (const char *sql :
             {"INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Colmado Ñandú')",
              "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
              "UPDATE Documentos SET Numero = 14, Inc = 1, Mascarilla = 'INC-######' WHERE IdDocumento = 6",
              "UPDATE UltimosId SET IdCxcTransaccion = 10"})
            vm().ejecutar(QString::fromUtf8(sql));
        vm().ejecutar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                           "IdDocumento, IdTransaccionLink, IdCliente, Numero, strNumero, Fecha, FechaVencimiento, "
                           "IdMoneda, Tasa, Monto, TotalDebito, TotalCredito, TotalPagado, Status) VALUES "
                           "(1, 1, 1, 4, 1, 'C1', 101, 'FAC-000101', :f, :v, 'RD', 1, 1000, 0, 0, 0, 'A')"),
            {{"f", QDateTime(QDate(2026, 1, 5), QTime(0, 0))}, {"v", QDateTime(QDate(2026, 2, 5), QTime(0, 0))}});
        // The invoice itself, which a full settlement marks.
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, strNumero, Fecha, IdContacto, IdMoneda, Tasa, TotalGeneral, Status) "
                                     "VALUES (1, 1, 4, 1, 101, 'FAC-000101', :f, 'C1', 'RD', 1, 1000, 'A')"),
                      {{"f", QDateTime(QDate(2026, 1, 5), QTime(0, 0))}});
        comprobarCuentas();
    }
    // C1, the amount, all of it applied to the invoice, paid in cash.
    void llenar(TfmReciboDeIngreso *w, const char *monto) {
        enfocar(w->cmbClienteCodigo->editor());
        teclear(QStringLiteral("C1"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
        reescribir(w->txtMontoAPagar, QString::fromLatin1(monto));
        pulsar(Qt::Key_Tab);
        escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QString::fromLatin1(monto));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
        elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
    }
    void tecla(TfmReciboDeIngreso *w, Qt::Key k) {
        enfocar(w->dxReferencia);
        pulsar(k);
        QCoreApplication::processEvents();
    }
    QSqlRecord recibo() {
        return *vm().primeraFila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdDocumento = 6"));
    }
    int recibos() {
        return vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt();
    }
    int impresos() { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 6")).toInt(); }
    QString estadoFactura() {
        return vm().valor(QStringLiteral("SELECT Status FROM CxcTransacciones WHERE IdCxcTransaccion = 1")).toString() +
               vm().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = 1")).toString();
    }
    void copia(int id, const char *ranura, int cantidad) {
        vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                     "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, :i, 6, "
                                     "'Original', :r, :q)"),
                      {{"i", id}, {"r", QString::fromLatin1(ranura)}, {"q", cantidad}});
    }
    // The preview's status text, when one opens; other dialogs go to `otro`.
    std::function<int(QDialog &)> conVista(QString &vista, std::function<int(QDialog &)> otro = {}) {
        return [&vista, otro](QDialog &d) {
            if (auto *v = qobject_cast<TfmVistaPreliminar *>(&d)) {
                vista = v->panelEstado->text();
                return int(QDialog::Rejected);
            }
            return otro ? otro(d) : int(QDialog::Rejected);
        };
    }
};
VELMAR_EN_AMBOS_MOTORES(SalidaDelRecibo);

} // namespace

// "Imprimir" over a receipt being entered saves it, then, without copy rows, previews it with the
// window's caption; the settled invoice is marked once the company asks for it.
TEST_P(SalidaDelRecibo, ImprimirUnReciboSinGrabarLoGrabaYLoVePreviamenteConElTitulo) {
    tdm.Sesion.BloquearFacturasSaldadas = true;
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "1000");
    QString vista;
    alDialogo = conVista(vista);
    tecla(w, Qt::Key_F9);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(recibos(), 1);
    EXPECT_EQ(recibo().value("strNumero").toString(), QStringLiteral("INC-000015"));
    EXPECT_EQ(vista, QStringLiteral("Recibo de Ingreso"));
    EXPECT_EQ(impresos(), 1);
    EXPECT_EQ(estadoFactura(), QStringLiteral("SS"));
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
    EXPECT_FALSE(w->ImprimirAlGrabar);
}

// F9 on an empty window finds the receipt by its number and prints it again: two copies on slot 1
// and one on the default printer, both the private queue; a void receipt says "Nulo".
TEST_P(SalidaDelRecibo, F9ReimprimeElReciboAnuladoEnSusCopiasConNulo) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    tdm.ImpresoraImpresora1 = cups.cola;
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "400");
    tecla(w, Qt::Key_F12);
    ASSERT_EQ(recibos(), 1);
    alDialogo = buscarPorNumero(QStringLiteral("15"));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    tecla(w, Qt::Key_F6);
    ASSERT_EQ(recibo().value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(impresos(), 0);

    copia(1, "Impresora 1", 2);
    copia(2, "Otra", 1);
    w->Salida().titulo = cups.tituloUnico(("recibo F9 " + nombreMotor(GetParam())).toUtf8().constData());
    alDialogo = buscarPorNumero(QStringLiteral("15"));
    tecla(w, Qt::Key_F9);
    const auto trabajos = cups.esperarTrabajos(w->Salida().titulo, 2);
    ASSERT_EQ(trabajos.size(), 2);
    for (const auto &[trabajo, copias] : {std::pair{trabajos[0], 2}, std::pair{trabajos[1], 1}}) {
        const QString texto = textoPaginaPdf(cups.pdfCompletado(trabajo, copias), 1);
        for (const char *t : {"INGRESO", "INC-000015", "Nulo", "Colmado Ñandú"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    }
    EXPECT_EQ(impresos(), 1);
    EXPECT_EQ(recibos(), 1);
    EXPECT_EQ(mensajes.textos(), QStringList{"Seguro desea anular este documento?"});
}

// "Email" over a receipt being entered saves receipt 15 and sends INC-000015.pdf with "INGRESO" and
// "INGRESO NO. 15.pdf" to the customer through the private server; the next print prints.
TEST_P(SalidaDelRecibo, ElCorreoGrabaElReciboYEnviaSuPdfConSusPalabras) {
    QTemporaryDir carpeta;
    if (!correoDePrueba(tdm.Sesion, carpeta.path())) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    const QString para = direccionUnica();
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET Email = :e WHERE IdCliente = 'C1'"), {{"e", para}});
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "1000");
    CorreoMostrado correo;
    alDialogo = [&correo](QDialog &d) { return enviarCorreo(d, correo); };
    clicEnBarra(w, w->dxEmail);
    ASSERT_EQ(recibos(), 1);
    comprobarCorreo(correo, para, QStringLiteral("INGRESO"), QStringLiteral("INGRESO NO. 15.pdf"),
                    QStringLiteral("INC-000015.pdf"), carpeta.path());
    EXPECT_FALSE(w->EnviarPorEmail);
    EXPECT_EQ(impresos(), 1);
}

// A PDF that cannot be written: the receipt stays saved, the user is told it was applied, and the
// settled invoice is still marked; a save refused before its commit leaves the next print a print.
TEST_P(SalidaDelRecibo, SiElDocumentoNoSaleElReciboQuedaAplicadoYLaFacturaSeMarca) {
    tdm.Sesion.BloquearFacturasSaldadas = true;
    QTemporaryDir carpeta;
    QFile archivo(carpeta.filePath(QStringLiteral("no-es-carpeta")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    tdm.Sesion.RutaEmail = archivo.fileName() + QStringLiteral("/correo");
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "1000");
    mensajes.respuestas = {QMessageBox::Yes};
    clicEnBarra(w, w->dxEmail);
    ASSERT_EQ(recibos(), 1);
    // The save's question alone, then the cause once.
    const QStringList textos = mensajes.textos();
    ASSERT_EQ(textos.size(), 2) << textos.join(u'|').toStdString();
    EXPECT_EQ(textos[0], QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                        "satisfactoriamente!. Ver error?"));
    EXPECT_TRUE(textos[1].contains(tdm.Sesion.RutaEmail)) << textos[1].toStdString();
    EXPECT_EQ(estadoFactura(), QStringLiteral("SS"));
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
    EXPECT_EQ(impresos(), 0);

    // "Email" over a receipt without a payment form is refused before the save; F9 then prints.
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET Monto = 2000 WHERE IdCxcTransaccion = 1"));
    enfocar(w->cmbClienteCodigo->editor());
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    reescribir(w->txtMontoAPagar, QStringLiteral("300"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    mensajes.mostrados.clear();
    clicEnBarra(w, w->dxEmail);
    EXPECT_EQ(mensajes.textos(), QStringList{"Espeficique la forma de pago"});
    EXPECT_FALSE(w->EnviarPorEmail);
    elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
    QString vista;
    alDialogo = conVista(vista);
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(w, Qt::Key_F9);
    EXPECT_EQ(recibos(), 2);
    EXPECT_EQ(vista, QStringLiteral("Recibo de Ingreso"));
}

// No printer for the copy row: the receipt is saved, the save's question comes alone, and Yes shows
// the cause once; No shows nothing more. Either way the next receipt starts and the invoice is marked.
TEST_P(SalidaDelRecibo, SinImpresoraLaPreguntaVieneSolaYSiMuestraLaCausaUnaVez) {
    tdm.Sesion.BloquearFacturasSaldadas = true;
    plataforma::fijarFuenteImpresoras([] { return plataforma::ListaImpresoras{}; });
    const auto restaurar = qScopeGuard([] { plataforma::fijarFuenteImpresoras({}); });
    copia(1, "Impresora 1", 1);
    const QString pregunta = QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                            "satisfactoriamente!. Ver error?");
    const struct {
        QMessageBox::StandardButton respuesta;
        QStringList textos;
    } casos[] = {{QMessageBox::Yes, {pregunta, QStringLiteral("No hay impresoras instaladas.")}},
                 {QMessageBox::No, {pregunta}}};
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    int grabados = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.respuesta == QMessageBox::Yes ? "Yes" : "No");
        llenar(w, "1000");
        mensajes.mostrados.clear();
        mensajes.respuestas = {c.respuesta};
        tecla(w, Qt::Key_F9);
        EXPECT_EQ(recibos(), ++grabados);
        EXPECT_EQ(mensajes.textos(), c.textos);
        EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
        EXPECT_EQ(impresos(), 0);
        EXPECT_EQ(estadoFactura().left(1), QStringLiteral("S"));
        // The invoice owes 1,000.00 again for the next case.
        vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET Monto = Monto + 1000, Status = 'A' WHERE "
                                     "IdCxcTransaccion = 1"));
    }
}
