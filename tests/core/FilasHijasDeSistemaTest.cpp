// The company, branch and user windows' child grids (fiscal ranges and types, document sequences,
// access rows and cash boxes): a row typed and not stored is never dropped without a word. Every
// way out that would drop it asks "Cancelar cambios?"; No keeps it, Yes drops only it. And a key
// typed in these windows (a user, a fiscal receipt type or range), in a destination, a
// salesperson's code or a tariff, new or typed over in its stored row, is stored without the blanks
// around it, so the same key with a blank is refused. Typed as a clerk, inside the main window, on
// both backends.
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "GrillaLineas.h"
#include "PaginasDeDatos.h"
#include "RegistroVentanas.h"
#include "SesionDePrueba.h"
#include "TfmCliente.h"
#include "TfmCompania.h"
#include "TfmDlgTarifa.h"
#include "TfmMain.h"
#include "TfmSucursal.h"
#include "TfmSuplidor.h"
#include "TfmUsuario.h"
#include "TfmVendedor.h"
#include "VentanasMaestros.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// One child grid: what is typed into it, its own button that stores it, what the database holds
// before and after, and whether its rows follow the record shown (else they are the session's).
struct HijoDeSistema {
    const char *nombre;
    int ventana;
    std::function<void(TfmDatos &)> teclear, grabar;
    const char *sql, *antes, *despues;
    bool sigueAlRegistro = true;
};

// A way out of the window over the pending row, taken while the parent is edited or browsed;
// `soloDelRegistro` when only rows that follow the record are asked about (the session's stay).
struct SalidaDelHijo {
    const char *nombre;
    std::function<void(TfmDatos &)> hacer;
    bool editandoPadre = false, soloDelRegistro = false;
};

class FilasHijasDeSistema : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
    }
    void despuesDeEntrar() override { tdm.Sesion.CargarMaestrosEnListado = false; }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        principal->resize(1600, 1000);
        ASSERT_TRUE(activar(*principal));
    }
    // Two more branches of the session company, cash boxes C1 and C2 in branch 1, a fiscal range
    // of the session company, and user "Abel" (first by login) with access to branches 1 and 2.
    void datos() {
        crearSucursal(1, 2, QStringLiteral("Norte"));
        crearSucursal(1, 4, QStringLiteral("Este"));
        vm().ejecutar(QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, "
                                     "DocumentoNC, Numero, Inc) VALUES (1, 2, 4, 'Factura', 'Factura', 0, 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja, CajaNombre) VALUES (1, 1, "
                                     "'C1', 'Caja Uno'), (1, 1, 'C2', 'Caja Dos')"));
        crearUsuario(QStringLiteral("Abel"), QStringLiteral("x"), 1, 1);
        vincular(QStringLiteral("Abel"), 1, 2);
    }
    // The rows every case starts from.
    void sembrar() {
        vm().ejecutar(QStringLiteral("DELETE FROM UsuariosCajas WHERE Usuario = 'Abel'"));
        vm().ejecutar(QStringLiteral("DELETE FROM UsuariosDependencias WHERE Usuario = 'Abel' AND IdSucursal = 4"));
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 7 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                     "IdDocumento = 4"));
        vm().ejecutar(QStringLiteral("DELETE FROM ncf_TiposCF WHERE TipoCF = '99'"));
        vm().ejecutar(QStringLiteral("DELETE FROM ncf_Secuencias"));
        vm().ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, "
                                     "Hasta) VALUES (1, 'A', '01', '001', '001', '01', 1, 1000)"));
    }
    // Every window closed; a row still pending is dropped.
    void cerrarTodo() {
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
        principal->Area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString valor(const HijoDeSistema &h) { return vm().valor(QString::fromLatin1(h.sql)).toString(); }
    // The first column of every row the query reads, sorted and joined by "|".
    QString filas(const QString &sql) {
        QSqlQuery q = vm().ejecutar(sql);
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        r.sort();
        return r.join(u'|');
    }
    // The record shown, by its key (the user's login, the branch's number, the company's).
    static QString primeraClave(TfmDatos &w) {
        for (const char *clave : {"Usuario", "IdSucursal", "IdCompania"})
            for (const Campo &c : w.qrDatos->campos())
                if (c.nombre == QLatin1String(clave)) return w.qrDatos->valor(c.nombre).toString();
        return {};
    }

    static void botonDe(QWidget *b) {
        ASSERT_TRUE(b);
        clic(b);
    }
    // The cell of that column in the grid's row (the last one: the row being added).
    static void celda(GrillaDetalle &g, const char *columna, const QString &texto, int fila = -1) {
        if (fila < 0) fila = g.model()->rowCount() - 1;
        escribirEnCelda(g, fila, g.conjunto().indiceCampo(QString::fromLatin1(columna)), texto);
    }

    // Each way out over the child row typed, answered No (nothing goes: the row stays and its own
    // button stores it) and Yes (only the row goes and the way out goes on).
    void probar(const HijoDeSistema &h, const std::vector<SalidaDelHijo> &salidas) {
        const QStringList pregunta{QStringLiteral("Cancelar cambios?")};
        for (const SalidaDelHijo &s : salidas) {
            SCOPED_TRACE(s.nombre);
            const bool pregunta_ = h.sigueAlRegistro || !s.soloDelRegistro;
            // Without a question the answer has nothing to choose: one pass.
            for (const bool si : pregunta_ ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
                SCOPED_TRACE(si ? "Sí" : "No");
                sembrar();
                QPointer<TfmDatos> w = abrirDatos(h.ventana);
                ASSERT_TRUE(w);
                const QString primero = primeraClave(*w);
                if (s.editandoPadre) QTest::keyClick(w, Qt::Key_F2);
                h.teclear(*w);
                ASSERT_EQ(valor(h), QString::fromLatin1(h.antes));
                mensajes.mostrados.clear();
                mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No, QMessageBox::No};
                // "Borrar Registro", when asked, is answered No.
                s.hacer(*w);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const QStringList textos = mensajes.textos();
                if (pregunta_) {
                    EXPECT_EQ(textos.value(0), pregunta.value(0)) << textos.join(u'|').toStdString();
                    EXPECT_EQ(textos.count(pregunta.value(0)), 1) << textos.join(u'|').toStdString();
                } else
                    EXPECT_FALSE(textos.contains(pregunta.value(0))) << textos.join(u'|').toStdString();
                // Nothing is stored on any answer.
                EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
                if (pregunta_ && !si) {
                    // Everything stays as it was: the record, its edit and the row.
                    ASSERT_TRUE(w);
                    EXPECT_EQ(primeraClave(*w), primero);
                    EXPECT_EQ(w->modo(), s.editandoPadre ? TfmDatos::Modo::Modifica : TfmDatos::Modo::Consulta);
                    mensajes.mostrados.clear();
                    h.grabar(*w);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues)) << mensajes.textos().join(u'|').toStdString();
                } else if (!pregunta_ && w) {
                    // A session row survives whatever the record does.
                    h.grabar(*w);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                } else if (w) {
                    // Yes: the row went; its button has nothing left to store.
                    h.grabar(*w);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
                }
                cerrarTodo();
                // The program closed: open it again for the next case.
                if (!principal->isVisible()) {
                    EXPECT_TRUE(si);
                    principal.reset();
                    principal = std::make_unique<TfmMain>(registro);
                    principal->resize(1600, 1000);
                    principal->show();
                    ASSERT_TRUE(activar(*principal));
                }
            }
        }
    }

    // The ways out: the parent's saves, its delete, a move, the window's and the program's close.
    std::vector<SalidaDelHijo> salidas() {
        const auto tecla = [](Qt::Key k) { return [k](TfmDatos &w) { QTest::keyClick(&w, k); }; };
        return {
            {"F9", tecla(Qt::Key_F9), true, true},
            {"Grabar", [](TfmDatos &w) { clic(w.EditMode->widgetForAction(w.dxGrabar)); }, true, true},
            {"F12", tecla(Qt::Key_F12), true, true},
            {"F11", tecla(Qt::Key_F11), true, false},
            {"Borrar", tecla(Qt::Key_F6), false, true},
            {"siguiente", tecla(Qt::Key_PageDown), false, true},
            {"cerrar", tecla(Qt::Key_Escape), false, false},
            {"salir", [this](TfmDatos &) { principal->Accion(QStringLiteral("dxBarButton2"))->trigger(); }, false,
             false},
        };
    }

    // The document sequence of the first branch's invoice typed over, after "Editar".
    const HijoDeSistema secuencia{"secuencia",
                                  3,
                                  [](TfmDatos &w) {
                                      auto &s = static_cast<TfmSucursal &>(w);
                                      clicEnPestana(*s.pcPaginas, QStringLiteral("Secuencias"));
                                      clic(s.btDocumentos->primero);
                                      celda(*s.dxDocumentos, "Numero", QStringLiteral("500\n"), 0);
                                  },
                                  [](TfmDatos &w) { botonDe(static_cast<TfmSucursal &>(w).btDocumentos->grabar); },
                                  "SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = 4",
                                  "7",
                                  "500"};
    // A cash box added to the user's first access row (branch 1).
    static void cajaTecleada(TfmDatos &w) {
        auto &u = static_cast<TfmUsuario &>(w);
        clicEnPestana(*u.pcDatos, QStringLiteral("Acceso A"));
        clic(u.btCajas->primero);
        celda(*u.dxCajas, "IdCaja", QStringLiteral("C2\n"));
    }
    const HijoDeSistema caja{"caja",
                             7,
                             cajaTecleada,
                             [](TfmDatos &w) { botonDe(static_cast<TfmUsuario &>(w).btCajas->grabar); },
                             "SELECT COUNT(*) FROM UsuariosCajas WHERE Usuario = 'Abel' AND IdCaja = 'C2'",
                             "0",
                             "1"};
    // A new access row (branch 4, "Este") picked from the branch list.
    const HijoDeSistema acceso{"acceso",
                               7,
                               [](TfmDatos &w) {
                                   auto &u = static_cast<TfmUsuario &>(w);
                                   clicEnPestana(*u.pcDatos, QStringLiteral("Acceso A"));
                                   clic(u.btDependencias->primero);
                                   // The branch list opens on the new row: its first entry is "Este".
                                   pulsar(Qt::Key_Down);
                                   pulsar(Qt::Key_Return);
                               },
                               [](TfmDatos &w) { botonDe(static_cast<TfmUsuario &>(w).btDependencias->grabar); },
                               "SELECT COUNT(*) FROM UsuariosDependencias WHERE Usuario = 'Abel' AND IdSucursal = 4",
                               "0",
                               "1"};
    const HijoDeSistema tipoCF{"tipo de comprobante",
                               2,
                               [](TfmDatos &w) {
                                   auto &c = static_cast<TfmCompania &>(w);
                                   clicEnPestana(*c.pcPaginas, QStringLiteral("NCF"));
                                   clic(c.btTiposCF->primero);
                                   celda(*c.dxTiposCF, "TipoCF", QStringLiteral("99\n"));
                               },
                               [](TfmDatos &w) { botonDe(static_cast<TfmCompania &>(w).btTiposCF->grabar); },
                               "SELECT COUNT(*) FROM ncf_TiposCF WHERE IdCompania = 1 AND TipoCF = '99'",
                               "0",
                               "1",
                               false};
    const HijoDeSistema rango{"rango fiscal",
                              2,
                              [](TfmDatos &w) {
                                  auto &c = static_cast<TfmCompania &>(w);
                                  clicEnPestana(*c.pcPaginas, QStringLiteral("NCF"));
                                  celda(*c.dxSecuencias, "Hasta", QStringLiteral("2000\n"), 0);
                              },
                              [](TfmDatos &w) { botonDe(static_cast<TfmCompania &>(w).btSecuencias->grabar); },
                              "SELECT Hasta FROM ncf_Secuencias WHERE IdCompania = 1",
                              "1000",
                              "2000",
                              false};
};
VELMAR_EN_AMBOS_MOTORES(FilasHijasDeSistema);

} // namespace

TEST_P(FilasHijasDeSistema, CadaSalidaPreguntaAntesDePerderLaFilaTecleada) {
    datos();
    for (const HijoDeSistema *h : {&secuencia, &caja, &acceso, &tipoCF, &rango}) {
        SCOPED_TRACE(h->nombre);
        probar(*h, salidas());
    }
}

// Another access row chosen, added or deleted over a cash box typed and not stored: asked first;
// No keeps the access row and the box, Yes drops the box and goes on.
TEST_P(FilasHijasDeSistema, OtraFilaDeAccesoPreguntaPorLaCajaTecleada) {
    datos();
    const struct {
        const char *nombre;
        std::function<void(TfmUsuario &)> hacer;
        const char *sucursalSi; // the access row current after Yes
    } casos[] = {
        {"otra fila", [](TfmUsuario &u) { celda(*u.dxDependencias, "IdSucursal", QString(), 1); }, "2"},
        {"agregar", [](TfmUsuario &u) { clic(u.btDependencias->primero); }, ""},
        {"borrar", [](TfmUsuario &u) { clic(u.btDependencias->borrar); }, "2"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const bool si : {false, true}) {
            SCOPED_TRACE(si ? "Sí" : "No");
            sembrar();
            vm().ejecutar(QStringLiteral("INSERT INTO UsuariosDependencias (Usuario, IdCompania, IdSucursal) "
                                         "SELECT 'Abel', 1, 2 WHERE NOT EXISTS (SELECT 1 FROM UsuariosDependencias "
                                         "WHERE Usuario = 'Abel' AND IdSucursal = 2)"));
            auto *u = static_cast<TfmUsuario *>(abrirDatos(7));
            ASSERT_TRUE(u);
            ASSERT_EQ(u->qrDatos->valor(QStringLiteral("Usuario")).toString(), "Abel");
            cajaTecleada(*u);
            mensajes.mostrados.clear();
            mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No};
            c.hacer(*u);
            EXPECT_EQ(mensajes.textos(), QStringList{"Cancelar cambios?"});
            const QString sucursal = u->qrDependecia->valor(QStringLiteral("IdSucursal")).toString();
            if (si) {
                EXPECT_FALSE(u->qrCaja->editando());
                if (c.sucursalSi[0]) {
                    EXPECT_EQ(sucursal, QString::fromLatin1(c.sucursalSi));
                } else {
                    EXPECT_EQ(u->qrDependecia->estado(), ConjuntoDatos::Estado::Insercion);
                }
            } else {
                EXPECT_EQ(sucursal, "1");
                EXPECT_EQ(u->qrDependecia->estado(), ConjuntoDatos::Estado::Consulta);
                clic(u->btCajas->grabar);
                EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdCaja FROM UsuariosCajas WHERE Usuario = 'Abel' AND "
                                                    "IdSucursal = 1"))
                              .toString(),
                          "C2");
            }
            EXPECT_EQ(
                vm().valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosDependencias WHERE Usuario = 'Abel'")).toInt(),
                si && c.nombre == std::string("borrar") ? 1 : 2);
            cerrarTodo();
        }
    }
}

// A new user's name is stored trimmed (the login trims what is typed), so "Ana " is refused
// beside "Ana"; likewise a key typed by hand elsewhere: the company window's fiscal receipt types
// and ranges, a customer's or supplier's destination, a salesperson's code and an electricity
// tariff, new or typed over in its stored row. A stored key left as read keeps its blanks.
TEST_P(FilasHijasDeSistema, UnaClaveNuevaConBlancosSeRechazaJuntoALaQueExiste) {
    datos();
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("x"), 1, 1);
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Activo) VALUES (1, "
                                 "'C1', 'ACME', 1)"));
    vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                 "Activo) VALUES (1, 'S1', 'Ferreteria Uno', 'Local', 1)"));
    // The stored keys every case starts from: two of each place and a "9 " stored with its blank.
    const auto claves = [this] {
        sembrar();
        for (const char *sql :
             {"DELETE FROM ncf_TiposCF WHERE IdCompania = 1 AND LENGTH(TRIM(TipoCF)) = 1",
              "INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '7', 'Siete'), (1, '8', "
              "'Ocho'), (1, '9 ', 'Nueve')",
              "DELETE FROM ncf_Secuencias",
              "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta) VALUES (1, 'A', "
              "'01', '001', '01', '01', 1, 1000), (1, 'A', '01', '001', '02', '01', 2001, 3000), (1, 'A', '01', "
              "'001', '9 ', '01', 5001, 6000)",
              "DELETE FROM TDestinos",
              "INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) VALUES (1, 'C1', 'Norte', 'Calle "
              "1'), (1, 'C1', 'Sur', 'Calle 2'), (1, 'C1', '9 ', 'Calle 9'), (1, 'S1', 'Muelle', 'Puerto 1'), (1, "
              "'S1', 'Puerto', 'Puerto 2'), (1, 'S1', '9 ', 'Puerto 9')",
              "DELETE FROM TarifaConsumo",
              "INSERT INTO TarifaConsumo (Distribuidor, Tarifa, CargoFijo) VALUES ('EDENORTE', 'BTS1', 10), "
              "('EDENORTE', 'BTS2', 20), ('EDENORTE', '9 ', 90)",
              "DELETE FROM Vendedores WHERE VendedorNombre LIKE '%Prueba%'",
              "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre, Activo) VALUES (1, 'V1', 'Ana "
              "Prueba', 1), (1, 'V2', 'Beto Prueba', 1), (1, '9 ', 'Zoe Prueba', 1)"})
            vm().ejecutar(QString::fromLatin1(sql));
    };
    const auto usuario = [](const char *nombre) {
        return [nombre](TfmDatos *w) {
            auto &u = static_cast<TfmUsuario &>(*w);
            QTest::keyClick(w, Qt::Key_Insert);
            reescribir(u.dxUsuario, QString::fromLatin1(nombre));
            reescribir(u.dxUsuarioNombre, QStringLiteral("Ana Perez"));
            QTest::keyClick(w, Qt::Key_F9);
        };
    };
    struct Caso {
        std::string nombre;
        int ventana; // 0: the tariff dialog, opened from the main window
        std::function<void(TfmDatos *)> teclear;
        std::string sql, queda; // the rows the query reads, sorted and joined by "|"
        bool rechazado;
    };
    std::vector<Caso> casos{
        {"usuario con blanco", 7, usuario("Ana "), "SELECT COUNT(*) FROM Usuarios WHERE Usuario LIKE 'Ana%'", "1",
         true},
        {"usuario con blanco delante", 7, usuario(" Ana"), "SELECT COUNT(*) FROM Usuarios WHERE Usuario LIKE '%Ana%'",
         "1", true},
        {"usuario nuevo", 7, usuario("Bea "), "SELECT COUNT(*) FROM Usuarios WHERE Usuario = 'Bea'", "1", false},
        {"tipo de comprobante", 2,
         [](TfmDatos *w) {
             auto &c = static_cast<TfmCompania &>(*w);
             clicEnPestana(*c.pcPaginas, QStringLiteral("NCF"));
             clic(c.btTiposCF->primero);
             celda(*c.dxTiposCF, "TipoCF", QStringLiteral(" 7\n"));
             clic(c.btTiposCF->grabar);
         },
         "SELECT COUNT(*) FROM ncf_TiposCF WHERE IdCompania = 1 AND TipoCF LIKE '%7%'", "1", true},
        {"rango fiscal", 2,
         [](TfmDatos *w) {
             auto &c = static_cast<TfmCompania &>(*w);
             clicEnPestana(*c.pcPaginas, QStringLiteral("NCF"));
             clic(c.btSecuencias->primero);
             for (const auto &[columna, texto] : {std::pair{"Serie", "A\n"},
                                                  {"DN", "01\n"},
                                                  {"PECF", "001\n"},
                                                  {"AICF", " 01\n"},
                                                  {"TipoCF", "01\n"},
                                                  {"Desde", "2000\n"},
                                                  {"Hasta", "3000\n"}})
                 celda(*c.dxSecuencias, columna, QString::fromLatin1(texto));
             clic(c.btSecuencias->grabar);
         },
         "SELECT COUNT(*) FROM ncf_Secuencias WHERE IdCompania = 1 AND AICF LIKE '%01%'", "1", true},
        {"destino del cliente", 200,
         [](TfmDatos *w) {
             auto &c = static_cast<TfmCliente &>(*w);
             QTest::keyClick(w, Qt::Key_F2);
             clicEnPestana(*c.pcDatos, QStringLiteral("Otros Contactos / Destinos"));
             clic(c.sbAgregarDestino);
             teclear(QStringLiteral("Norte "));
             clic(c.sbGrabarDestino);
         },
         "SELECT COUNT(*) FROM TDestinos WHERE IdContacto = 'C1' AND Destino LIKE 'Norte%'", "1", true},
        {"destino del suplidor", 100,
         [](TfmDatos *w) {
             auto &s = static_cast<TfmSuplidor &>(*w);
             QTest::keyClick(w, Qt::Key_F2);
             clicEnPestana(*s.pcDatos, QStringLiteral("Otros Contactos / Destinos"));
             clic(s.btAgregarDestino);
             teclear(QStringLiteral(" Muelle"));
             clic(s.btGrabarDestino);
         },
         "SELECT COUNT(*) FROM TDestinos WHERE IdContacto = 'S1' AND Destino LIKE '%Muelle'", "1", true},
    };

    // Where a clerk changes a stored key in place: `escribir` types the text over the key of the row
    // holding `clave` (or over its other column) and stores it with that place's own button.
    struct Lugar {
        const char *nombre;
        int ventana;
        const char *claves, *nueve;           // the place's keys; the "9 " row's key and other column
        const char *nuevaOtra, *k1, *k2, *k3; // what the other column becomes; the keys typed
        std::function<void(TfmDatos *, const QString &clave, bool enLaClave, const QString &texto)> escribir;
    };
    const auto fila = [](const ConjuntoDatos &c, const char *columna, const QString &valor) {
        const int i = c.indiceCampo(QString::fromLatin1(columna));
        for (int f = 0; f < c.filasLeidas(); ++f)
            if (c.valorFila(f, i).toString() == valor) return f;
        ADD_FAILURE() << "sin fila " << valor.toStdString();
        return 0;
    };
    // A grid of the company window's "NCF" page and its "Grabar".
    const auto enGrilla = [fila](GrillaDetalle *TfmCompania::*grilla, BotoneraDetalle *TfmCompania::*botones,
                                 const char *clave, const char *otra) {
        return [=](TfmDatos *w, const QString &valor, bool enLaClave, const QString &texto) {
            auto &c = static_cast<TfmCompania &>(*w);
            clicEnPestana(*c.pcPaginas, QStringLiteral("NCF"));
            GrillaDetalle &g = *(c.*grilla);
            // The first click makes the row current (on its first column), the second takes the cell.
            const int f = fila(g.conjunto(), clave, valor);
            const char *columna = enLaClave ? clave : otra;
            clicEnCelda(g, f, g.conjunto().indiceCampo(QString::fromLatin1(columna)));
            celda(g, columna, texto + u'\n', f);
            clic((c.*botones)->grabar);
        };
    };
    // A customer's or supplier's destination, picked in its grid and typed in its boxes.
    const auto destino = [fila](TfmDatos *w, const QString &valor, bool enLaClave, const QString &texto) {
        ConjuntoDatos *destinos;
        QAbstractItemView *grilla;
        QWidget *caja, *datos, *grabar;
        if (auto *c = dynamic_cast<TfmCliente *>(w))
            std::tie(destinos, grilla, caja, datos, grabar) =
                std::tuple{c->qrDestinos, c->gridDestinos, c->dxDestino, c->dxDestinoDatosBox, c->sbGrabarDestino};
        else {
            auto &s = static_cast<TfmSuplidor &>(*w);
            std::tie(destinos, grilla, caja, datos, grabar) =
                std::tuple{s.qrDestinos, s.tvDestinos, s.txtDestino, s.mmDestinoDatos, s.btGrabarDestino};
        }
        QTest::keyClick(w, Qt::Key_F2);
        clicEnPestana(*w->pcDatos, QStringLiteral("Otros Contactos / Destinos"));
        clicEnCelda(*grilla, fila(*destinos, "Destino", valor), destinos->indiceCampo(QStringLiteral("Destino")));
        reescribir(enLaClave ? caja : datos, texto);
        clic(grabar);
    };
    const Lugar lugares[] = {
        {"tipo de comprobante", 2, "SELECT TipoCF FROM ncf_TiposCF WHERE IdCompania = 1 AND LENGTH(TRIM(TipoCF)) = 1",
         "SELECT TipoCF || '/' || TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = 1 AND TipoCF = '9 '", "Nueve bis",
         "7", "8", "6", enGrilla(&TfmCompania::dxTiposCF, &TfmCompania::btTiposCF, "TipoCF", "TipoCFNombre")},
        {"parte de un rango fiscal", 2, "SELECT AICF FROM ncf_Secuencias WHERE IdCompania = 1",
         "SELECT AICF || '/' || Hasta FROM ncf_Secuencias WHERE IdCompania = 1 AND AICF = '9 '", "6500", "01", "02",
         "03", enGrilla(&TfmCompania::dxSecuencias, &TfmCompania::btSecuencias, "AICF", "Hasta")},
        {"destino del cliente", 200, "SELECT Destino FROM TDestinos WHERE IdContacto = 'C1'",
         "SELECT Destino || '/' || DatosBox FROM TDestinos WHERE IdContacto = 'C1' AND Destino = '9 '", "Calle 99",
         "Norte", "Sur", "Este", destino},
        {"destino del suplidor", 100, "SELECT Destino FROM TDestinos WHERE IdContacto = 'S1'",
         "SELECT Destino || '/' || DatosBox FROM TDestinos WHERE IdContacto = 'S1' AND Destino = '9 '", "Puerto 99",
         "Muelle", "Puerto", "Rada", destino},
        {"código del vendedor", 202, "SELECT IdVendedor FROM Vendedores WHERE VendedorNombre LIKE '%Prueba%'",
         "SELECT IdVendedor || '/' || VendedorNombre FROM Vendedores WHERE IdVendedor = '9 '", "Zoe Prueba Dos", "V1",
         "V2", "V3",
         [](TfmDatos *w, const QString &clave, bool enLaClave, const QString &texto) {
             auto &v = static_cast<TfmVendedor &>(*w);
             // Listed by name: Ana (V1), Beto (V2), Zoe ("9 ").
             for (int i = 0; i < 3 && v.qrDatos->valor(QStringLiteral("IdVendedor")).toString() != clave; ++i)
                 QTest::keyClick(w, Qt::Key_PageDown);
             ASSERT_EQ(v.qrDatos->valor(QStringLiteral("IdVendedor")).toString(), clave);
             QTest::keyClick(w, Qt::Key_F2);
             reescribir(enLaClave ? v.dxCodigo() : editorConEtiqueta(v, QStringLiteral("Nombre:")), texto);
             QTest::keyClick(w, Qt::Key_F9);
         }},
        {"tarifa", 0, "SELECT Tarifa FROM TarifaConsumo",
         "SELECT Tarifa || '/' || CAST(CargoFijo AS INTEGER) FROM TarifaConsumo WHERE Tarifa = '9 '", "95", "BTS1",
         "BTS2", "BTS3",
         [this, fila](TfmDatos *, const QString &clave, bool enLaClave, const QString &texto) {
             alDialogo = [&](QDialog &d) {
                 return dirigirDialogo(d, [&](QDialog &dialogo) {
                     auto &t = static_cast<TfmDlgTarifa &>(dialogo);
                     const char *columna = enLaClave ? "Tarifa" : "CargoFijo";
                     escribirEnCelda(*t.gridTarifa, fila(*t.qrTarifa, "Tarifa", clave),
                                     t.qrTarifa->indiceCampo(QString::fromLatin1(columna)), texto + u'\t');
                     // A refused line is dropped with Esc before the dialog goes.
                     if (t.qrTarifa->editando()) pulsar(Qt::Key_Escape);
                     dialogo.reject();
                 });
             };
             TfmDlgTarifa tarifas(tdm, principal.get());
             tarifas.Mostrar();
             alDialogo = {};
         }},
    };
    // Each place: typed over as another stored key with a blank (refused, nothing written), as a
    // new key with a blank (stored trimmed), as itself with a blank (nothing changes); and the
    // "9 " row's other column edited (its key keeps the blank).
    const auto juntas = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        std::string r;
        for (const auto &c : v)
            r += (r.empty() ? "" : "|") + c;
        return r;
    };
    for (const Lugar &l : lugares) {
        const auto caso = [&l](const char *como, const char *clave, bool enLaClave, const std::string &texto,
                               const char *sql, const std::string &queda, bool rechazado) {
            return Caso{std::string(l.nombre) + ": " + como,
                        l.ventana,
                        [&l, clave, enLaClave, texto](TfmDatos *w) {
                            l.escribir(w, QString::fromLatin1(clave), enLaClave, QString::fromStdString(texto));
                        },
                        sql,
                        queda,
                        rechazado};
        };
        const std::string k1 = l.k1, k2 = l.k2, k3 = l.k3;
        casos.push_back(caso("sobre otra que existe", l.k1, true, k2 + ' ', l.claves, juntas({"9 ", k1, k2}), true));
        casos.push_back(caso("nueva encima", l.k1, true, k3 + ' ', l.claves, juntas({"9 ", k2, k3}), false));
        casos.push_back(caso("ella misma", l.k1, true, k1 + ' ', l.claves, juntas({"9 ", k1, k2}), false));
        casos.push_back(
            caso("otra columna", "9 ", false, l.nuevaOtra, l.nueve, std::string("9 /") + l.nuevaOtra, false));
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        claves();
        TfmDatos *w = nullptr;
        if (c.ventana) {
            w = abrirDatos(c.ventana);
            ASSERT_TRUE(w);
        }
        mensajes.mostrados.clear();
        c.teclear(w);
        EXPECT_EQ(mensajes.textos(), c.rechazado ? QStringList{"Este registro ya existe."} : QStringList{});
        EXPECT_EQ(filas(QString::fromStdString(c.sql)), QString::fromStdString(c.queda));
        // The refused row is dropped with the window.
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
        cerrarTodo();
        EXPECT_TRUE(principal->Area()->subWindowList().isEmpty());
    }

    // The tariffs of the electricity study: a new line waits for its whole key, so the tariff typed
    // first goes on to the distributor without a word; the key whole, the line is refused as one
    // that exists, and the refused line left in edit makes the close ask.
    SCOPED_TRACE("tarifa");
    claves();
    mensajes.mostrados.clear();
    alDialogo = [this](QDialog &d) {
        return dirigirDialogo(d, [this](QDialog &dialogo) {
            auto &t = static_cast<TfmDlgTarifa &>(dialogo);
            clic(t.navTarifa->widgetForAction(t.navTarifa->actions().at(0)));
            const int fila = t.gridTarifa->model()->rowCount() - 1;
            escribirEnCelda(*t.gridTarifa, fila, t.qrTarifa->indiceCampo(QStringLiteral("Tarifa")),
                            QStringLiteral("BTS1\t"));
            escribirEnCelda(*t.gridTarifa, fila, t.qrTarifa->indiceCampo(QStringLiteral("Distribuidor")),
                            QStringLiteral("EDENORTE \t"));
            mensajes.respuestas = {QMessageBox::Yes};
            dialogo.reject();
        });
    };
    TfmDlgTarifa tarifas(tdm, principal.get());
    tarifas.Mostrar();
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Este registro ya existe."), QStringLiteral("Cancelar cambios?")}));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM TarifaConsumo WHERE Tarifa = 'BTS1'")).toInt(), 1);
}
