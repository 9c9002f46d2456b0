#include "VentanaDeReporte.h"

#include "ArchivoDiseno.h"
#include "CajaCodigo.h"
#include "CodigoDeContacto.h"
#include "DibujoPaginas.h"
#include "ExportacionGrilla.h"
#include "ImpresionDocumento.h"
#include "Informe.h"
#include "Mensajes.h"
#include "Pdf.h"
#include "RutaDeImpresion.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmVistaPreliminar.h"
#include "TomaDelFoco.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velmar {

VentanaDeReporte::VentanaDeReporte(TDM &tdm, QWidget *padre, const QString &componente, const QString &titulo,
                                   int IdVentana, QSize tamano)
    : TfmDatosR(tdm, padre), componente_(componente) {
    setObjectName(componente);
    setWindowTitle(titulo);
    resize(tamano);
    dxMisFavoritos->setProperty("Tag", IdVentana);
    criterios_ = new QWidget;
    criterios_->setObjectName(QStringLiteral("pnCriterios"));
    auto *forma = new QFormLayout(criterios_);
    forma->setContentsMargins(0, 0, 0, 0);
    // The criteria keep their size and scroll in a small window.
    auto *desplazable = new QScrollArea(pnParametros);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(criterios_);
    auto *caja = new QVBoxLayout(pnParametros);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(desplazable);
    connect(dxImprimir, &QAction::triggered, this, &VentanaDeReporte::dxImprimirClick);
    connect(dxVistaPreliminar, &QAction::triggered, this, &VentanaDeReporte::dxVistaPreliminarClick);
}

VentanaDeReporte::~VentanaDeReporte() = default;

void VentanaDeReporte::agregarCriterio(const QString &texto, QWidget *control) {
    auto *forma = static_cast<QFormLayout *>(criterios_->layout());
    if (texto.isEmpty()) return forma->addRow(control);
    auto *etiqueta = new QLabel(texto, criterios_);
    etiqueta->setBuddy(control);
    forma->addRow(etiqueta, control);
}

// --- Layouts ---------------------------------------------------------------------------------

void VentanaDeReporte::agregarDiseno(const QString &nombre, std::function<Diseno()> incorporado, bool conArchivo) {
    DisenoDeVentana d{std::move(incorporado), std::nullopt, {}};
    if (conArchivo) {
        d.ruta = rutaDiseno(tdm_.CarpetaPrograma, tdm_.Sesion.SucursalNC, componente_, nombre);
        QFile archivo(d.ruta);
        if (archivo.exists()) {
            QString razon;
            if (!archivo.open(QIODevice::ReadOnly))
                razon = archivo.errorString();
            else if (archivo.size() <= 4 * 1024 * 1024)
                d.delArchivo = leerDiseno(archivo.readAll(), &razon);
            else
                razon = QStringLiteral("El archivo es demasiado grande.");
            if (!d.delArchivo)
                Mensajes::advertencia(QStringLiteral("No fue posible leer el diseño %1.\r\n%2\r\nSe usará el diseño "
                                                     "incorporado.")
                                          .arg(d.ruta, razon));
        }
    }
    disenos_[nombre] = std::move(d);
}

void VentanaDeReporte::vincularDiseno(int n, const QString &nombre) {
    auto i = disenos_.find(nombre);
    if (i == disenos_.end()) return;
    VincularDisenador(n, {nombre, i->second.incorporado});
    QAction *botones[] = {dxDesigner, dxDesigner2, dxDesigner3, dxDesigner4};
    if (n >= 2 && n <= 4 && !dxBar->actions().contains(botones[n - 1])) {
        QAction *antes = dxMisFavoritos;
        dxBar->insertAction(antes, botones[n - 1]);
    }
}

void VentanaDeReporte::disenoUnico(std::function<Diseno()> incorporado) {
    agregarDiseno(QStringLiteral("ppRRep"), std::move(incorporado));
    vincularDiseno(1, QStringLiteral("ppRRep"));
}

Diseno VentanaDeReporte::diseno(const QString &nombre) const {
    auto i = disenos_.find(nombre);
    if (i == disenos_.end()) return {};
    return i->second.delArchivo ? *i->second.delArchivo : i->second.incorporado();
}

bool VentanaDeReporte::disenoDeArchivo(const QString &nombre) const {
    auto i = disenos_.find(nombre);
    return i != disenos_.end() && i->second.delArchivo.has_value();
}

// --- Criteria --------------------------------------------------------------------------------

void VentanaDeReporte::crearFechas(bool restringida) {
    restringida_ = restringida;
    cmbFechaDesde = new QDateEdit(criterios_);
    cmbFechaHasta = new QDateEdit(criterios_);
    cmbFechaDesde->setObjectName(QStringLiteral("cmbFechaDesde"));
    cmbFechaHasta->setObjectName(QStringLiteral("cmbFechaHasta"));
    for (QDateEdit *d : {cmbFechaDesde, cmbFechaHasta}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    cmbFechaDesde->installEventFilter(this);
    agregarCriterio(QStringLiteral("Desde:"), cmbFechaDesde);
    agregarCriterio(QStringLiteral("Hasta:"), cmbFechaHasta);
}

void VentanaDeReporte::crearNumeros() {
    auto *fila = new QWidget(criterios_);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    // Digits only: a number range always converts on every backend.
    static const QRegularExpression digitos(QStringLiteral("[0-9]{0,18}"));
    txtDesde = new QLineEdit(fila);
    txtHasta = new QLineEdit(fila);
    txtDesde->setObjectName(QStringLiteral("txtDesde"));
    txtHasta->setObjectName(QStringLiteral("txtHasta"));
    for (QLineEdit *e : {txtDesde, txtHasta}) {
        e->setValidator(new QRegularExpressionValidator(digitos, e));
        h->addWidget(e);
    }
    agregarCriterio(QStringLiteral("Números:"), fila);
}

void VentanaDeReporte::crearDocumentos(const QList<int> &ids, bool porNombre) {
    dxDocumentos = new QStandardItemModel(0, 2, this);
    dxDocumentos->setHorizontalHeaderLabels({QString(), QStringLiteral("Nombre")});
    QString sql = QStringLiteral("SELECT IdDocumento, DocumentoNombre FROM Documentos WHERE IdCompania = :pCompania "
                                 "AND IdSucursal = :pSucursal AND IdDocumento IN ") +
                  listaDocumentos(ids);
    if (porNombre) sql += QStringLiteral(" ORDER BY DocumentoNombre");
    try {
        tdm_.Velmar().recorrer(sql, {{"pCompania", tdm_.Sesion.IdCompania}, {"pSucursal", tdm_.Sesion.IdSucursal}},
                               [this](const QSqlQuery &q) {
                                   auto *usar = new QStandardItem;
                                   usar->setData(q.value(0).toInt(), Qt::UserRole);
                                   usar->setData(Qt::Unchecked, Qt::CheckStateRole);
                                   usar->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                                   auto *nombre = new QStandardItem(q.value(1).toString());
                                   nombre->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                                   dxDocumentos->appendRow({usar, nombre});
                               });
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    gridDocumento = new QTableView(criterios_);
    gridDocumento->setObjectName(QStringLiteral("gridDocumento"));
    gridDocumento->setModel(dxDocumentos);
    gridDocumento->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridDocumento->setSelectionMode(QAbstractItemView::SingleSelection);
    gridDocumento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDocumento->verticalHeader()->hide();
    gridDocumento->setColumnWidth(0, 24);
    gridDocumento->horizontalHeader()->setStretchLastSection(true);
    gridDocumento->installEventFilter(this);
    // A click in the check column, or Space on a row, ticks or unticks it.
    connect(gridDocumento, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0) marcar(i.row(), dxDocumentos->item(i.row(), 0)->checkState() != Qt::Checked);
    });
    SpeedButton1 = new QToolButton(criterios_);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Invertir"));
    connect(SpeedButton1, &QToolButton::clicked, this, &VentanaDeReporte::SpeedButton1Click);
    agregarCriterio(QStringLiteral("Documentos:"), gridDocumento);
    agregarCriterio({}, SpeedButton1);
}

void VentanaDeReporte::marcar(int fila, bool usar) {
    dxDocumentos->item(fila, 0)->setCheckState(usar ? Qt::Checked : Qt::Unchecked);
}

void VentanaDeReporte::SpeedButton1Click() {
    for (int i = 0; i < dxDocumentos->rowCount(); ++i)
        marcar(i, dxDocumentos->item(i, 0)->checkState() != Qt::Checked);
    if (dxDocumentos->rowCount() > 0) gridDocumento->setCurrentIndex(dxDocumentos->index(0, 1));
}

QList<int> VentanaDeReporte::documentosMarcados() const {
    QList<int> r;
    if (!dxDocumentos) return r;
    for (int i = 0; i < dxDocumentos->rowCount(); ++i)
        if (dxDocumentos->item(i, 0)->checkState() == Qt::Checked)
            r << dxDocumentos->item(i, 0)->data(Qt::UserRole).toInt();
    return r;
}

QString VentanaDeReporte::DocumentosSeleccionados() {
    QStringList nombres;
    for (int i = 0; dxDocumentos && i < dxDocumentos->rowCount(); ++i)
        if (dxDocumentos->item(i, 0)->checkState() == Qt::Checked) nombres << dxDocumentos->item(i, 1)->text();
    fijarEtiqueta(QStringLiteral("pplblFiltro"),
                  nombres.isEmpty() ? QString() : QStringLiteral("Documentos: ") + nombres.join(QStringLiteral(", ")));
    if (dxDocumentos && dxDocumentos->rowCount() > 0) gridDocumento->setCurrentIndex(dxDocumentos->index(0, 1));
    return listaDocumentos(documentosMarcados());
}

void VentanaDeReporte::crearVendedor() {
    cmbVendedor = crearLista("cmbVendedor", QStringLiteral("Vendedor:"),
                             QStringLiteral("SELECT VendedorNombre, IdVendedor FROM Vendedores WHERE IdCompania = "
                                            ":pCompania ORDER BY VendedorNombre"));
}

QComboBox *VentanaDeReporte::crearLista(const char *nombre, const QString &titulo, const QString &sql) {
    auto *lista = new QComboBox(criterios_);
    lista->setObjectName(QString::fromLatin1(nombre));
    lista->setEditable(true);
    lista->addItem(QString());
    try {
        tdm_.Velmar().recorrer(sql, {{"pCompania", tdm_.Sesion.IdCompania}}, [lista](const QSqlQuery &q) {
            lista->addItem(q.value(0).toString(), q.record().count() > 1 ? q.value(1) : QVariant());
        });
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    lista->setCurrentIndex(0);
    agregarCriterio(titulo, lista);
    return lista;
}

QCheckBox *VentanaDeReporte::crearCasilla(const char *nombre, const QString &texto, bool marcada) {
    auto *casilla = new QCheckBox(texto, criterios_);
    casilla->setObjectName(QString::fromLatin1(nombre));
    casilla->setChecked(marcada);
    agregarCriterio({}, casilla);
    return casilla;
}

void VentanaDeReporte::crearCriteriosDeVenta(const QList<int> &documentos) {
    crearDocumentos(documentos);
    crearFechas(true);
    crearNumeros();
    crearVendedor();
    crearCliente();
}

void VentanaDeReporte::crearPar(const QString &titulo, const QString &contacto, CajaCodigo *&codigo,
                                CajaCodigo *&nombre, void (VentanaDeReporte::*buscar)(int)) {
    codigo = new CajaCodigo(criterios_);
    nombre = new CajaCodigo(criterios_);
    codigo->setObjectName(QStringLiteral("cmb%1Codigo").arg(contacto));
    nombre->setObjectName(QStringLiteral("cmb%1Nombre").arg(contacto));
    connect(codigo, &CajaCodigo::buscar, this, [this, buscar] { (this->*buscar)(0); });
    connect(nombre, &CajaCodigo::buscar, this, [this, buscar] { (this->*buscar)(1); });
    agregarCriterio(titulo, codigo);
    agregarCriterio(QString(), nombre);
}

void VentanaDeReporte::crearCliente() {
    crearPar(QStringLiteral("Cliente:"), QStringLiteral("Cliente"), cmbClienteCodigo, cmbClienteNombre,
             &VentanaDeReporte::BuscarCliente);
}

void VentanaDeReporte::crearSuplidor() {
    crearPar(QStringLiteral("Suplidor:"), QStringLiteral("Suplidor"), cmbSuplidorCodigo, cmbSuplidorNombre,
             &VentanaDeReporte::BuscarSuplidor);
}

void VentanaDeReporte::BuscarCliente(int Modo) {
    TfmDlgBuscarCliente dlg(tdm_, this);
    dlg.Buscar(Modo, (Modo == 0 ? cmbClienteCodigo : cmbClienteNombre)->texto(), true);
    cmbClienteCodigo->editor()->setText(dlg.IdCliente);
    cmbClienteNombre->editor()->setText(dlg.IdCliente.isEmpty() ? QString() : dlg.ClienteNombre);
}

void VentanaDeReporte::elegirEnRango(int Tipo, CajaCodigo *desde, CajaCodigo *hasta, bool suplidores) {
    CajaCodigo *caja = Tipo == 1 ? desde : hasta;
    const int modo = Tipo == 1 ? 0 : 1;
    QString elegido;
    if (suplidores) {
        TfmDlgBuscarSuplidor dlg(tdm_, this);
        dlg.Buscar(modo, caja->editor()->text(), true, false);
        elegido = dlg.IdSuplidor;
    } else {
        TfmDlgBuscarCliente dlg(tdm_, this);
        dlg.Buscar(modo, caja->editor()->text(), true);
        elegido = dlg.IdCliente;
    }
    if (elegido.isEmpty()) {
        desde->editor()->clear();
        hasta->editor()->clear();
    } else {
        caja->editor()->setText(elegido);
    }
}

QString VentanaDeReporte::claveDeCaja(const CajaCodigo *caja, bool suplidores) const {
    return claveDeContacto(tdm_.Velmar(), suplidores ? Contacto::Suplidor : Contacto::Cliente, tdm_.Sesion.IdCompania,
                           caja->texto());
}

void VentanaDeReporte::BuscarSuplidor(int Modo) {
    TfmDlgBuscarSuplidor dlg(tdm_, this);
    dlg.Buscar(Modo, (Modo == 0 ? cmbSuplidorCodigo : cmbSuplidorNombre)->texto(), true, false);
    QString nombre;
    if (!dlg.IdSuplidor.isEmpty()) try {
            nombre = tdm_.Velmar()
                         .valor(QStringLiteral("SELECT SuplidorNombre FROM Suplidores WHERE IdCompania = :pCompania "
                                               "AND IdSuplidor = :pSuplidor"),
                                {{"pCompania", tdm_.Sesion.IdCompania}, {"pSuplidor", dlg.IdSuplidor}})
                         .toString();
        } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    cmbSuplidorCodigo->editor()->setText(dlg.IdSuplidor);
    cmbSuplidorNombre->editor()->setText(nombre);
}

void VentanaDeReporte::showEvent(QShowEvent *evento) {
    TfmDatosR::showEvent(evento);
    if (activada_) return;
    // Once only: dates the user changes survive later activations.
    activada_ = true;
    if (!cmbFechaDesde) return;
    const QDate hoy = tdm_.FechaServidor();
    const QDate primero(hoy.year(), hoy.month(), 1);
    cmbFechaDesde->setDate(restringida_ ? tdm_.RestringirFechaReporte(false, primero) : primero);
    cmbFechaHasta->setDate(hoy);
}

bool VentanaDeReporte::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == cmbFechaDesde && evento->type() == QEvent::FocusOut) cmbFechaDesdeExit();
    if (objeto == gridDocumento && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space && gridDocumento->currentIndex().isValid()) {
        const int fila = gridDocumento->currentIndex().row();
        marcar(fila, dxDocumentos->item(fila, 0)->checkState() != Qt::Checked);
        return true;
    }
    return TfmDatosR::eventFilter(objeto, evento);
}

void VentanaDeReporte::cmbFechaDesdeExit() {
    if (!restringida_ || !cmbFechaDesde) return;
    const QDate desde = tdm_.RestringirFechaReporte(true, cmbFechaDesde->date());
    if (desde != cmbFechaDesde->date()) cmbFechaDesde->setDate(desde);
}

// --- Captions --------------------------------------------------------------------------------

void VentanaDeReporte::fijarEtiqueta(const QString &nombre, const QString &texto) {
    etiquetas_.insert(nombre, texto);
    for (const QString &otra : gemelas_.value(nombre))
        etiquetas_.insert(otra, texto);
}

void VentanaDeReporte::gemelas(const QString &nombre, const QStringList &otras) { gemelas_[nombre] << otras; }

// --- Run and output --------------------------------------------------------------------------

FiltroPorClausulas VentanaDeReporte::filtroBase(const QString &texto) {
    FiltroPorClausulas f;
    f.texto = texto;
    f.IdCompania = tdm_.Sesion.IdCompania;
    f.IdSucursal = tdm_.Sesion.IdSucursal;
    f.documentos = documentosMarcados();
    if (txtDesde) f.numeroDesde = txtDesde->text();
    if (txtHasta) f.numeroHasta = txtHasta->text();
    if (cmbFechaDesde) f.desde = cmbFechaDesde->date();
    if (cmbFechaHasta) f.hasta = cmbFechaHasta->date();
    return f;
}

std::unique_ptr<FilasEnMemoria> VentanaDeReporte::leerFilas() {
    consulta_ = armarConsulta();
    return filasDeConsulta(tdm_.Velmar(), consulta_);
}

bool VentanaDeReporte::Filtro() {
    // A number typed where the focus stays that does not read is said, and nothing runs.
    if (!tomarLoEnfocado(*this)) return false;
    // Before every run, even when a number range makes the dates idle.
    cmbFechaDesdeExit();
    datos_.reset();
    try {
        datos_ = leerFilas();
    } catch (const db::ErrorBaseDatos &e) {
        Mensajes::error(e.mensaje());
        return false;
    }
    return true;
}

std::unique_ptr<DocumentoPaginado> VentanaDeReporte::paginarReporte(const QString &nombre, bool alVuelo) {
    FilasEnMemoria sucursal = ImpresionDocumento::MembreteComoFilas(tdm_);
    const QStringList campos = sucursal.campos();
    FilasEnMemoria vacio({});
    FuenteDatos &filas = datos_ ? static_cast<FuenteDatos &>(*datos_) : vacio;
    Diseno d = diseno(nombre);
    // A branch's file that reads a field these rows lack prints the built-in layout instead.
    if (disenoDeArchivo(nombre)) {
        const QString falta = campoFaltante(d, {{QString(), filas.campos()}, {QStringLiteral("Sucursal"), campos}});
        if (!falta.isEmpty()) {
            Mensajes::advertencia(
                QStringLiteral("No fue posible leer el diseño %1.\r\nEl campo \"%2\" no existe.\r\nSe "
                               "usará el diseño incorporado.")
                    .arg(disenos_.at(nombre).ruta, falta));
            d = disenos_.at(nombre).incorporado();
        }
    }
    Informe informe(d);
    informe.fijarPrincipal(filas);
    informe.agregarDatos(QStringLiteral("Sucursal"), sucursal);
    prepararInforme(informe);
    informe.fijarFechaHora(tdm_.FechaHoraServidor());
    informe.fijarTitulo(windowTitle());
    for (auto i = etiquetas_.begin(); i != etiquetas_.end(); ++i)
        informe.fijarTexto(i.key(), i.value());
    return alVuelo && datos_ ? informe.paginarAlVuelo() : informe.paginar();
}

void VentanaDeReporte::dxVistaPreliminarClick() {
    if (!Filtro()) return;
    // A modal preview opens on its first page and lays out the others as they are shown: the rows
    // stay as they are until it closes. One left open could outlive them.
    std::shared_ptr<DocumentoPaginado> paginas = paginarReporte(elegirDiseno(), salida || !vistaNoModal);
    if (salida) return salida->vistaPreliminar(*paginas, windowTitle());
    if (vistaNoModal) {
        auto *vista = new TfmVistaPreliminar(this);
        vista->setAttribute(Qt::WA_DeleteOnClose);
        vista->setModal(false);
        vista->asignarDocumento(paginas.get());
        vista->fijarTextoEstado(windowTitle());
        // The pages live as long as their window.
        connect(vista, &QObject::destroyed, this, [paginas] {});
        vista->show();
        return;
    }
    TfmVistaPreliminar vista(this);
    vista.asignarDocumento(paginas.get());
    vista.fijarTextoEstado(windowTitle());
    vista.mostrar();
}

void VentanaDeReporte::dxImprimirClick() {
    if (!Filtro()) return;
    const auto paginas = paginarReporte(elegirDiseno());
    enviarAImpresora(*paginas);
}

void VentanaDeReporte::enviarAImpresora(const DocumentoPaginado &paginas) {
    const int total = paginas.cantidadPaginas();
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, this);
    dialogo.setMinMax(1, std::max(1, total));
    dialogo.setOption(QAbstractPrintDialog::PrintToFile);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
    if (Mensajes::ejecutar(dialogo) != QDialog::Accepted) return;
    ResultadoSalida r;
    if (!impresora.outputFileName().isEmpty()) {
        r = GuardarEnArchivo(impresora.outputFileName());
    } else if (salida) {
        r = salida->imprimir(paginas, impresora.printerName(), impresora.copyCount());
    } else if (total > 0) {
        int desde = 1, hasta = total;
        if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
            desde = std::clamp(impresora.fromPage(), 1, total);
            hasta = std::clamp(impresora.toPage(), desde, total);
        }
        impresora.setFullPage(true);
        impresora.setDocName(paginas.titulo());
        if (!dibujarPaginas(paginas, impresora, desde, hasta))
            r = ResultadoSalida::fallo(
                QStringLiteral("No se pudo imprimir en la impresora \"%1\".").arg(impresora.printerName()));
    }
    if (!r) Mensajes::error(r.mensaje);
}

ResultadoSalida VentanaDeReporte::GuardarEnArchivo(const QString &ruta) {
    const QString tipo = QFileInfo(ruta).suffix().toLower();
    if (tipo == QLatin1String("xlsx") || tipo == QLatin1String("html") || tipo == QLatin1String("htm")) {
        QStandardItemModel modelo;
        if (datos_) {
            modelo.setHorizontalHeaderLabels(datos_->campos());
            for (bool hay = datos_->primero(); hay; hay = datos_->siguiente()) {
                QList<QStandardItem *> fila;
                for (int i = 0; i < datos_->campos().size(); ++i) {
                    auto *celda = new QStandardItem;
                    celda->setData(datos_->valor(i), Qt::DisplayRole);
                    fila << celda;
                }
                modelo.appendRow(fila);
            }
        }
        return tipo == QLatin1String("xlsx") ? exportarXlsx(modelo, ruta) : exportarHtml(modelo, ruta);
    }
    const auto paginas = paginarReporte(elegirDiseno());
    if (tipo == QLatin1String("pdf")) return escribirPdf(*paginas, ruta);
    if (tipo == QLatin1String("png")) {
        constexpr double pixelesPorMm = 150 / 25.4;
        const QFileInfo info(ruta);
        for (int p = 0; p < paginas->cantidadPaginas(); ++p) {
            const QSizeF mm = paginas->tamanoMm(p);
            QImage imagen(QSize(qRound(mm.width() * pixelesPorMm), qRound(mm.height() * pixelesPorMm)),
                          QImage::Format_RGB32);
            imagen.fill(Qt::white);
            QPainter pintor(&imagen);
            prepararPintor(pintor, pixelesPorMm);
            paginas->dibujar(p, pintor);
            pintor.end();
            const QString nombre =
                p == 0 ? ruta : info.path() + u'/' + info.completeBaseName() + QStringLiteral("_%1.png").arg(p + 1);
            if (!imagen.save(nombre, "PNG"))
                return ResultadoSalida::fallo(QStringLiteral("No se pudo escribir el archivo \"%1\".").arg(nombre));
        }
        return ResultadoSalida::exito();
    }
    return ResultadoSalida::fallo(QStringLiteral("El formato \"%1\" no está disponible.").arg(tipo));
}

void VentanaDeReporte::buscarProducto(CajaCodigo *codigo, CajaCodigo *nombre, int Modo) {
    TfmDlgBuscarProducto dlg(tdm_, this);
    // Every warehouse, no stock columns, no purchase or sale side, no price list.
    dlg.Buscar(Modo == 0 ? 0 : 2, (Modo == 0 ? codigo : nombre)->texto(), true, QString(), true, QString(), QString());
    if (dlg.IdProducto.isEmpty()) {
        codigo->editor()->clear();
        nombre->editor()->clear();
        return;
    }
    codigo->editor()->setText(dlg.IdProducto);
    salirDeProducto(codigo, nombre);
}

void VentanaDeReporte::crearProducto(CajaCodigo *&codigo, CajaCodigo *&nombre) {
    codigo = new CajaCodigo(this);
    nombre = new CajaCodigo(this);
    codigo->setObjectName(QStringLiteral("cmbIdProducto"));
    nombre->setObjectName(QStringLiteral("cmbProductoNombre"));
    connect(codigo, &CajaCodigo::buscar, this, [this, codigo, nombre] { buscarProducto(codigo, nombre, 0); });
    connect(nombre, &CajaCodigo::buscar, this, [this, codigo, nombre] { buscarProducto(codigo, nombre, 1); });
    codigo->editor()->installEventFilter(this);
    agregarCriterio(QStringLiteral("Producto:"), codigo);
    agregarCriterio(QString(), nombre);
}

void VentanaDeReporte::salirDeProducto(CajaCodigo *codigo, CajaCodigo *nombre) {
    // Looked up as it stands: a code the search handed back is the stored key exactly.
    const QString texto = codigo->texto();
    if (texto.trimmed().isEmpty()) return;
    std::optional<QSqlRecord> fila;
    try {
        fila = tdm_.Velmar().primeraFila(QStringLiteral("SELECT IdProducto, NombreDeVenta FROM Productos WHERE "
                                                        "IdCompania = :pCompania AND IdProducto = :pProducto"),
                                         {{"pCompania", tdm_.Sesion.IdCompania}, {"pProducto", texto}});
    } catch (const db::ErrorBaseDatos &e) {
        Mensajes::error(e.mensaje());
        return;
    }
    if (!fila) return buscarProducto(codigo, nombre, 0);
    codigo->editor()->setText(fila->value(0).toString());
    nombre->editor()->setText(fila->value(1).toString());
}

} // namespace velmar
