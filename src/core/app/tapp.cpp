/*
 * Builds the look-and-feel service behind the single APP object. The constructor registers a fixed
 * list of four-colour skins, the program's own skin and one read from the skin file, and builds
 * the report-style popup. SetSkin later picks one skin and derives the window colours from its
 * dock entry through CoresDoSkin, stores them in AppID, then turns them into a palette and style
 * sheet for the whole application. The report-style items keep their check marks in step with
 * AppID's report style and the registry flags each time a menu opens or an item is clicked.
 */
#include "core/app/tapp.h"

#include "core/app/orvaneini.h"
#include "core/app/registo.h"
#include "core/app/tid.h"
#include "platform/ui/estiloprograma.h"
#include "platform/ui/iconeadiado.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>

// Cleared by the destructor only while it still points at the instance being destroyed.
TAPP *APP = nullptr;

// Registers the compiled-in "icones" resource so the ":/icones/..." paths resolve; the static
// Icone calls it too, so icons work even before a TAPP exists.
static void initIcones()
{
    Q_INIT_RESOURCE(icones);
}

// The low byte is red, the next green, the third blue, and the top byte is ignored: 0x0080FF gives
// red 0xFF, green 0x80, blue 0x00.
QColor CorBGR(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse of CorBGR. Alpha is dropped, so the result never exceeds 0xFFFFFF.
quint32 BGR(const QColor &cor)
{
    return quint32(cor.red()) | (quint32(cor.green()) << 8) | (quint32(cor.blue()) << 16);
}

// Each channel is clamped on its own, and alpha is not carried over: (250, 10, 128) with +0x30
// gives (255, 58, 176).
QColor SomarCanais(const QColor &cor, int delta)
{
    auto canal = [delta](int v) { return qBound(0, v + delta, 255); };
    return QColor(canal(cor.red()), canal(cor.green()), canal(cor.blue()));
}

// The key packs element and state as e * 8 + s, and every Estado value is below 8, so no two pairs
// collide: Botao (3) with Quente (2) is key 26. An undefined pair gives empty colour lists and
// CorNenhuma text.
TEstiloElemento TSkin::Opcao(Elemento e, Estado s) const
{
    return opcoes_.value(e * 8 + s);
}

// Only stores the four colours. The options are filled later, when registar calls FillOptions.
TSkinCores::TSkinCores(const QString &nome, quint32 borda, quint32 corpo1, quint32 corpo2, quint32 realce)
    : TSkin(nome), Borda(borda), Corpo1(corpo1), Corpo2(corpo2), Realce(realce)
{
}

// Defines only the Normal, Quente, Premido and Marcado entries listed here. Other states, such as
// Desactivado or MarcadoQuente, come back empty from Opcao.
void TSkinCores::FillOptions()
{
    Face = Corpo1;
    // The darkened border outlines pressed and checked buttons. realce2 fills them and outlines
    // the hot button.
    const quint32 escuro = BGR(CorBGR(Borda).darker(120));
    const quint32 realce2 = BGR(CorBGR(Realce).darker(112));
    // SetSkin reads this entry: its first border colour and its first two body colours become the
    // skin's base colours.
    Definir(Dock, Normal, {{Corpo1, Corpo2}, {Borda, BGR(CorBGR(Borda).lighter(140))}, CorNenhuma});
    // The toolbar has no border list, so FolhaEstilo falls back to the dock's border for it.
    Definir(Toolbar, Normal, {{Corpo1, Corpo2}, {}, CorNenhuma});
    Definir(Menu, Normal, {{0xFFFFFF}, {Borda}, CorNenhuma});
    Definir(Botao, Quente, {{Realce}, {realce2}, CorNenhuma});
    Definir(Botao, Premido, {{realce2}, {escuro}, CorNenhuma});
    Definir(Botao, Marcado, {{realce2}, {escuro}, CorNenhuma});
    Definir(Abas, Normal, {{Corpo2}, {Borda}, CorNenhuma});
    Definir(Abas, Marcado, {{Corpo1}, {Borda}, CorNenhuma});
    Definir(Status, Normal, {{Corpo1, Corpo2}, {Borda}, CorNenhuma});
}

// Fixed colours, not derived from four inputs. Unlike TSkinCores, it also defines the
// MarcadoQuente and Desactivado button states and gives the toolbar a four-stop gradient with its
// own text colour.
void TSkinVista::FillOptions()
{
    Face = 0xD9CAC4;
    Definir(Dock, Normal, {{0xE4DAC9, 0xD2BEA4}, {0x754804, 0xBFA67F}, CorNenhuma});
    Definir(Toolbar, Normal, {{0xBFA67F, 0xAA904A, 0x754804, 0x9C7539}, {0x754804}, 0xFFFFFF});
    Definir(Menu, Normal, {{0xFAF5F2}, {0x9C7539}, CorNenhuma});
    Definir(Botao, Quente, {{0xFCEFDE, 0xF6D9B0}, {0xD9A43C}, CorNenhuma});
    Definir(Botao, Premido, {{0xF0CC8C, 0xE3B060}, {0xA57A2C}, CorNenhuma});
    Definir(Botao, Marcado, {{0xF6D9B0, 0xF0CC8C}, {0xA57A2C}, CorNenhuma});
    Definir(Botao, MarcadoQuente, {{0xF0CC8C}, {0x9C7539}, CorNenhuma});
    Definir(Botao, Desactivado, {{}, {}, 0x9C9C9C});
    Definir(Abas, Normal, {{0xE4DAC9}, {0xBFA67F}, CorNenhuma});
    Definir(Abas, Marcado, {{0xF7F1EC}, {0x9C7539}, CorNenhuma});
    Definir(Status, Normal, {{0xE4DAC9, 0xD2BEA4}, {0xBFA67F}, CorNenhuma});
}

// Starts from the dock colours: border gives ColorSkin, the two body colours give panel and side
// panel, and the page and scheme are inherited from `anterior`. Named skins then override some
// fields. Last, ColorGridFixed is the panel raised by 0x0E per channel when the packed panel value
// is below 0xF0F0F1. For example, a 0xE0E0E0 panel gets 0xEEEEEE, and a 0xF0F0F0 panel gets
// 0xFEFEFE.
TCoresSkin CoresDoSkin(const QString &nome, const QColor &borda, const QColor &corpo1, const QColor &corpo2,
                       const TCoresSkin &anterior)
{
    TCoresSkin c;
    c.ColorSkin = borda;
    c.ColorPanel = corpo1;
    c.ColorSidePanel = corpo2;
    // The page colour stored earlier survives the switch. A name not listed below keeps it,
    // together with the inherited scheme, and so does a skin file whose name key differs from the
    // built-in one.
    c.ColorPage = anterior.ColorPage.isValid() ? anterior.ColorPage : corpo1;
    c.Esquema = anterior.Esquema;
    const QString n = nome;
    if (n == QLatin1String("Fendrovalia") || n == QLatin1String("Vista Blue")) {
        c.Esquema = TCoresSkin::Preto;
        c.ColorSkin = SomarCanais(borda, 0x30);
        c.ColorPanel = CorBGR(n == QLatin1String("Fendrovalia") ? 0xF6EBE7 : 0xF0E5E1);
        c.ColorPage = c.ColorPanel;
    } else if (n == QLatin1String("Orvane WMP11")) {
        c.Esquema = TCoresSkin::Prata;
        c.ColorSkin = SomarCanais(borda, 0x30);
        c.ColorPanel = SomarCanais(corpo1, 0x40);
        c.ColorPage = c.ColorPanel;
    } else if (n == QLatin1String("Default") || n == QLatin1String("Office 2003")) {
        c.Esquema = TCoresSkin::Preto;
        c.ColorSkin = CorBGR(0xD0D0D0);
        c.ColorPanel = CorBGR(0xFBFBFB);
        c.ColorSidePanel = c.ColorSkin;
        // The two skins share the grey panel but differ on the page. The second one gets the panel
        // less 0x10 per channel: 251 becomes 235 on each channel.
        c.ColorPage = n == QLatin1String("Default") ? CorBGR(0xF2F2F4) : SomarCanais(c.ColorPanel, -0x10);
    } else if (n == QLatin1String("Aluminum")) {
        c.Esquema = TCoresSkin::Preto;
        c.ColorSidePanel = c.ColorSkin;
        c.ColorPage = SomarCanais(c.ColorPanel, -0x10);
    } else if (n == QLatin1String("Human")) {
        c.Esquema = TCoresSkin::Preto;
        c.ColorSkin = CorBGR(0xB8C2CA);
        c.ColorSidePanel = c.ColorSkin;
        c.ColorPage = SomarCanais(c.ColorPanel, -0x10);
    } else if (n == QLatin1String("Leopard")) {
        c.Esquema = TCoresSkin::Preto;
        c.ColorPanel = SomarCanais(corpo1, 0x08);
        c.ColorSidePanel = SomarCanais(c.ColorPanel, -0x20);
        c.ColorPage = c.ColorPanel;
    } else if (n == QLatin1String("Office 2007 Black") || n == QLatin1String("Office 2007 Silver")) {
        c.Esquema = TCoresSkin::Prata;
        c.ColorPanel = SomarCanais(corpo1, n == QLatin1String("Office 2007 Black") ? 0x08 : 0x0C);
        c.ColorPage = c.ColorPanel;
    } else if (n == QLatin1String("Office 2007 Blue")) {
        c.Esquema = TCoresSkin::Azul;
        c.ColorPage = c.ColorPanel;
    } else if (n == QLatin1String("Xito")) {
        c.Esquema = TCoresSkin::Preto;
        c.ColorSkin = SomarCanais(borda, -0x30);
        c.ColorSidePanel = c.ColorSkin;
        c.ColorPage = SomarCanais(c.ColorPanel, -0x10);
    }
    // The threshold is on the whole value, as the settings keep it.
    c.ColorGridFixed = BGR(c.ColorPanel) < 0xF0F0F1 ? SomarCanais(c.ColorPanel, 0x0E) : c.ColorPanel;
    return c;
}

// Built once on first call. Tags 0 to 13 match the order in which the constructor registers skins,
// so a tag can go straight to SetSkin. Tag 99 is SemTema, which SetSkin maps to the default skin.
const QList<TAPP::TTema> &TAPP::Temas()
{
    static const QList<TTema> t{
        {0, QStringLiteral("Alumínio"), QStringLiteral("Aluminum"), true},
        {1, QStringLiteral("Athen"), QStringLiteral("Athen"), false},
        {2, QStringLiteral("Dream"), QStringLiteral("Dream"), false},
        {3, QStringLiteral("Eos"), QStringLiteral("Eos"), false},
        {4, QStringLiteral("Areia"), QStringLiteral("Human"), true},
        {5, QStringLiteral("Leopardo"), QStringLiteral("Leopard"), true},
        {6, QStringLiteral("Cinzento Claro"), QStringLiteral("Xito"), true},
        {7, QStringLiteral("Office XP"), QStringLiteral("Office XP"), false},
        {8, QStringLiteral("Office 2003"), QStringLiteral("Office 2003"), true},
        {9, QStringLiteral("Office 2007 Azul"), QStringLiteral("Office 2007 Blue"), true},
        {10, QStringLiteral("Office 2007 Preto"), QStringLiteral("Office 2007 Black"), true},
        {11, QStringLiteral("Office 2007 Prata"), QStringLiteral("Office 2007 Silver"), true},
        {12, QStringLiteral("Vista Blue"), QStringLiteral("Vista Blue"), false},
        {13, QStringLiteral("Fendrovalia (normal)"), QStringLiteral("Fendrovalia"), true},
        {99, QStringLiteral("Desactivar Temas"), QStringLiteral("Default"), true},
    };
    return t;
}

// The order matters here: resources, the program style, the skins, the skin file (which must end
// up at index TemaPadrao), then the menu. No skin is chosen here, so FolhaEstilo and Paleta give
// nothing skin-specific until SetSkin runs.
TAPP::TAPP(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("APP"));
    initIcones();
    EstiloPrograma::Instalar();

    // The pack's skins in their order, the program's own, then the skin file's (index 13).
    registar(std::make_unique<TSkinCores>(QStringLiteral("Aluminum"), 0x7A7A7A, 0xE0E0E0, 0xC4C4C4, 0x9FE3FF));
    // Each registar call appends, so a line's position is its skin index: this one is 1, after
    // index 0 above.
    registar(std::make_unique<TSkinCores>(QStringLiteral("Athen"), 0x8F6B4A, 0xF3E9E1, 0xDCC8B8, 0x88DDFF));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Dream"), 0x9A6F8C, 0xF5ECF3, 0xE2CDDC, 0xE6C8F0));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Eos"), 0x5C7A4B, 0xE8F2E6, 0xC9DEC4, 0x9CE8C0));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Human"), 0x5A7C9A, 0xD5E4EE, 0xB9CEDD, 0x6FB8F2));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Leopard"), 0x8A8A8A, 0xE6E6E6, 0xCFCFCF, 0xF2C79B));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Xito"), 0xA8A8A8, 0xF4F4F4, 0xE2E2E2, 0xF0D8B8));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Office XP"), 0x6B2408, 0xEBF0F1, 0xD8E2E5, 0xEED2C1));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Office 2003"), 0x98563B, 0xFDEADD, 0xE9C39E, 0x8CD5FF));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Office 2007 Blue"), 0xB58D65, 0xFFEFE3, 0xF5D9C2, 0x8CE0FF));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Office 2007 Black"), 0x3E3E3E, 0xDCDCDC, 0xB7B7B7, 0x8CE0FF));
    registar(std::make_unique<TSkinCores>(QStringLiteral("Office 2007 Silver"), 0x8E8A86, 0xF2EEEB, 0xDAD4CF, 0x8CE0FF));
    // Index 12. The skin file's entry must follow it directly so that it lands on index 13,
    // TemaPadrao.
    registar(std::make_unique<TSkinVista>());
    // Always registers one skin, even when the file is missing, so index 13 always exists.
    lerFicheiroSkin();
    // Kept outside skins_, so Skins() omits it and only SemTema reaches it.
    default_ = std::make_unique<TSkinCores>(QStringLiteral("Default"), 0xA0A0A0, 0xF0F0F0, 0xE0E0E0, 0xF7D9B8);
    default_->FillOptions();

    // The menu has no parent; the destructor deletes it, and the actions it owns go with it.
    menuEstilos = new QMenu();
    menuEstilos->setObjectName(QStringLiteral("menuEstilos"));
    // The group makes the four style items mutually exclusive.
    auto *grupo = new QActionGroup(menuEstilos);
    const QStringList estilos{QStringLiteral("Estilo Azul (normal)"), QStringLiteral("Estilo Cinzento"),
                              QStringLiteral("Estilo Monocromático"), QStringLiteral("Estilo Cores Vivas")};
    for (int tag = 1; tag <= 4; ++tag)
        grupo->addAction(itemEstilo(menuEstilos, tag, estilos[tag - 1], true));
    menuEstilos->addSeparator();
    // Tag 21 only opens a window, so it is not checkable.
    itemEstilo(menuEstilos, 21, QStringLiteral("Configurar margens"), false)->setIcon(Icone(QStringLiteral("document-page-setup")));
    // The separators and items 11 and 12 start hidden. prepararMenuEstilos reveals them for
    // developers.
    QAction *sep1 = menuEstilos->addSeparator();
    itemEstilo(menuEstilos, 11, QStringLiteral("Editar Mapa"), true);
    itemEstilo(menuEstilos, 12, QStringLiteral("Mostrar Resultados"), true);
    QAction *sep2 = menuEstilos->addSeparator();
    for (QAction *a : {sep1, sep2, itens_[11], itens_[12]})
        a->setVisible(false);
    // The separators are stored under negative tags so prepararMenuEstilos can show them together
    // with 11 and 12 by tag.
    itens_.insert(-1, sep1);
    itens_.insert(-2, sep2);
    // Each opening refreshes the check marks from the registry and AppID.
    connect(menuEstilos, &QMenu::aboutToShow, this, &TAPP::prepararMenuEstilos);

    ActionEscolherEstilo = new QAction(QStringLiteral("Estilo do Mapa (cores)"), this);
    ActionEscolherEstilo->setObjectName(QStringLiteral("ActionEscolherEstilo"));
    ActionEscolherEstilo->setToolTip(QStringLiteral("Estilo do Mapa (cores)"));
    ActionEscolherEstilo->setProperty("category", QStringLiteral("Mapas"));
    ActionEscolherEstilo->setIcon(Icone(QStringLiteral("preferences-desktop-theme")));
    connect(ActionEscolherEstilo, &QAction::triggered, this, [this] { menuEstilos->popup(QCursor::pos()); });

    // Sets the initial check marks. While AppID does not exist, style 1 is checked.
    ShowReportStyle();
}

// Copies in other menus are not deleted here. copias_ holds them through QPointer, so the ones
// their menus delete become null.
TAPP::~TAPP()
{
    delete menuEstilos;
    if (APP == this)
        APP = nullptr;
}

// The only place FillOptions is called, so each registered skin fills its options once.
void TAPP::registar(std::unique_ptr<TSkin> skin)
{
    skin->FillOptions();
    skins_.push_back(std::move(skin));
}

// Called from the constructor. If AppID does not exist yet, the path falls back to a System folder
// beside the executable.
QString TAPP::FicheiroSkin()
{
    const QString sistema = AppID ? AppID->SystemDir : QCoreApplication::applicationDirPath() + QStringLiteral("/System");
    return sistema + QStringLiteral("/Data/Fendrovalia.skn");
}

// toUInt with base 0 accepts hex with "0x", octal with a leading 0, or decimal. A missing key
// reads as an empty string, fails to parse, and keeps the built-in colour. So does a value above
// 0xFFFFFF: " 0x123456 " is accepted after trimming, while "0x1000000" is rejected.
void TAPP::lerFicheiroSkin()
{
    // Built in; the skin file, when it can be read, gives its own colours.
    quint32 cores[4] = {0x8C5A28, 0xF3E3D8, 0xE0C6B0, 0x80D0FF};
    QString nome = QStringLiteral("Fendrovalia");
    const QString ficheiro = FicheiroSkin();
    if (QFileInfo(ficheiro).isReadable()) {
        OrvaneIni ini(ficheiro);
        const QString seccao = QStringLiteral("Skin");
        const QStringList chaves{QStringLiteral("Borda"), QStringLiteral("Corpo1"), QStringLiteral("Corpo2"),
                                 QStringLiteral("Realce")};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const quint32 v = ini.ReadString(seccao, chaves[i], QString()).trimmed().toUInt(&ok, 0);
            if (ok && v <= 0xFFFFFF)
                cores[i] = v;
        }
        // A blank name key falls back to the built-in name, so the skin is never registered
        // nameless.
        nome = ini.ReadString(seccao, QStringLiteral("Nome"), nome).trimmed();
        if (nome.isEmpty())
            nome = QStringLiteral("Fendrovalia");
    }
    registar(std::make_unique<TSkinCores>(nome, cores[0], cores[1], cores[2], cores[3]));
}

// Names in index order. The default skin is not included.
QStringList TAPP::Skins() const
{
    QStringList r;
    for (const auto &s : skins_)
        r << s->Nome;
    return r;
}

// Out-of-range indices other than SemTema become TemaPadrao: both 20 and -1 select 13. The
// settings are written only when the index actually changes.
void TAPP::SetSkin(int index)
{
    if (index != SemTema && (index < 0 || index >= int(skins_.size())))
        index = TemaPadrao;
    if (AppID && index != AppID->Tema) {
        AppID->Tema = index;
        AppID->WriteSettings(TID::BlockInterface);
    }
    actual_ = index == SemTema ? default_.get() : skins_[size_t(index)].get();
    // The dock's Normal entry is the skin's source of base colours. Every skin registered here
    // defines it; a missing entry would give 0, which is black, for each colour.
    const TEstiloElemento dock = actual_->Opcao(TSkin::Dock, TSkin::Normal);
    const QColor borda = CorBGR(dock.borda.value(0));
    const QColor corpo1 = CorBGR(dock.corpo.value(0));
    // With one body colour, the side panel colour equals the panel colour.
    const QColor corpo2 = CorBGR(dock.corpo.value(1, dock.corpo.value(0)));
    // Carries the current scheme and stored page colour, so skins not named in CoresDoSkin keep
    // them.
    TCoresSkin anterior;
    anterior.Esquema = esquemaCores;
    if (AppID)
        anterior.ColorPage = AppID->ColorPage;
    const TCoresSkin c = CoresDoSkin(actual_->Nome, borda, corpo1, corpo2, anterior);
    esquemaCores = c.Esquema;
    // FolhaEstilo and Paleta read these AppID fields. Without AppID, aplicar leaves an empty sheet
    // and the style's standard palette.
    if (AppID) {
        AppID->SkinName = actual_->Nome;
        AppID->ColorSkin = c.ColorSkin;
        AppID->ColorPanel = c.ColorPanel;
        AppID->ColorSidePanel = c.ColorSidePanel;
        AppID->ColorPage = c.ColorPage;
        AppID->ColorGridFixed = c.ColorGridFixed;
    }
    aplicar();
}

namespace {

// Gives a CSS-style colour: the fallback colour when the list is empty, a plain "#rrggbb" for one
// colour, else a vertical gradient with evenly spaced stops. Four colours give stops at 0, 0.333…,
// 0.666… and 1.
QString fundo(const QList<quint32> &cores, const QColor &seNenhuma)
{
    if (cores.isEmpty())
        return seNenhuma.name();
    if (cores.size() == 1)
        return CorBGR(cores[0]).name();
    QString g = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1");
    for (int i = 0; i < cores.size(); ++i)
        g += QStringLiteral(", stop:%1 %2").arg(double(i) / (cores.size() - 1)).arg(CorBGR(cores[i]).name());
    return g + QLatin1Char(')');
}

// Picks one representative colour of a gradient, used to choose text colour: index size / 2, so
// the second of two or the third of four.
QColor meio(const QList<quint32> &cores, const QColor &seNenhuma)
{
    if (cores.isEmpty())
        return seNenhuma;
    return CorBGR(cores[cores.size() / 2]);
}

// An explicit text colour wins. Otherwise the text is white on backgrounds with lightness below
// 120 and near-black on the rest.
QColor textoSobre(const QColor &fundo, quint32 texto)
{
    if (texto != CorNenhuma)
        return CorBGR(texto);
    return fundo.lightness() < 120 ? Qt::white : QColor(0x1E, 0x1E, 0x1E);
}

} // namespace

// Returns an empty string until both a skin and AppID exist. Rules target object names and types
// set elsewhere, so renaming those widgets silently drops their styling.
QString TAPP::FolhaEstilo() const
{
    if (!actual_ || !AppID)
        return QString();
    const TSkin &s = *actual_;
    const TEstiloElemento dock = s.Opcao(TSkin::Dock, TSkin::Normal);
    const TEstiloElemento barra = s.Opcao(TSkin::Toolbar, TSkin::Normal);
    const TEstiloElemento quente = s.Opcao(TSkin::Botao, TSkin::Quente);
    const TEstiloElemento premido = s.Opcao(TSkin::Botao, TSkin::Premido);
    const TEstiloElemento status = s.Opcao(TSkin::Status, TSkin::Normal);
    const QColor painel = AppID->ColorPanel, pagina = AppID->ColorPage, pele = AppID->ColorSkin;
    const QColor textoBarra = textoSobre(meio(barra.corpo, painel), barra.texto);
    const QColor textoDock = textoSobre(meio(dock.corpo, painel), dock.texto);
    // A skin with no hot button fill falls back to the panel darkened by 110, and realce then also
    // fills hovered and pressed items.
    const QColor realce = meio(quente.corpo, painel.darker(110));
    // Edit box frames come from moldurasEdicao and do not change with the skin.
    const TMolduras &m = moldurasEdicao;
    QString f;
    f += QStringLiteral("QMainWindow, QDialog, #TAB_LOGIN, #TAB_CLEAN { background: %1; }").arg(pagina.name());
    f += QStringLiteral("#MAIN_TOOLBAR { background: %1; border-bottom: 1px solid %2; }")
             .arg(fundo(dock.corpo, painel), CorBGR(dock.borda.value(0)).name());
    f += QStringLiteral("#MAIN_TOOLBAR QMenuBar { background: transparent; color: %1; }").arg(textoDock.name());
    f += QStringLiteral("#MAIN_TOOLBAR QMenuBar::item { padding: 3px 8px; background: transparent; }");
    f += QStringLiteral("#MAIN_TOOLBAR QMenuBar::item:selected { background: %1; border-radius: 2px; color: %2; }")
             .arg(fundo(quente.corpo, realce), textoSobre(realce, quente.texto).name());
    // The toolbar's border falls back to the dock's when the skin gives the toolbar none, which is
    // the case for TSkinCores.
    f += QStringLiteral("QToolBar#barraIcones { background: %1; border: 1px solid %2; border-radius: 3px;"
                        " spacing: 2px; padding: 1px 3px; margin: 0px 3px 3px 3px; }")
             .arg(fundo(barra.corpo, painel), CorBGR(barra.borda.value(0, dock.borda.value(0))).name());
    f += QStringLiteral("QToolBar#barraIcones QToolButton { color: %1; background: transparent;"
                        " border: 1px solid transparent; border-radius: 2px; padding: 2px 4px; }")
             .arg(textoBarra.name());
    f += QStringLiteral("QToolBar#barraIcones QToolButton:hover { background: %1; border-color: %2; color: %3; }")
             .arg(fundo(quente.corpo, realce), CorBGR(quente.borda.value(0)).name(), textoSobre(realce, quente.texto).name());
    f += QStringLiteral("QToolBar#barraIcones QToolButton:pressed, QToolBar#barraIcones QToolButton:checked"
                        " { background: %1; border-color: %2; }")
             .arg(fundo(premido.corpo, realce), CorBGR(premido.borda.value(0)).name());
    f += QStringLiteral("QMenu { background: white; border: 1px solid %1; }").arg(pele.name());
    f += QStringLiteral("QMenu::item { padding: 4px 24px 4px 28px; color: #1e1e1e; }");
    f += QStringLiteral("QMenu::item:selected { background: %1; }").arg(fundo(quente.corpo, realce));
    f += QStringLiteral("QMenu::item:disabled { color: #9c9c9c; }");
    f += QStringLiteral("QMenu::separator { height: 1px; background: %1; margin: 3px 6px; }").arg(painel.darker(115).name());
    f += QStringLiteral("QMenu::icon { padding-left: 6px; }");
    f += QStringLiteral("QStatusBar { background: %1; border-top: 1px solid %2; color: %3; }")
             .arg(fundo(status.corpo, painel), pele.name(), textoSobre(meio(status.corpo, painel), status.texto).name());
    f += QStringLiteral("QStatusBar::item { border: none; }");
    f += QStringLiteral("QStatusBar QToolButton { background: transparent; border: 1px solid transparent; padding: 1px 6px;"
                        " border-radius: 2px; }");
    f += QStringLiteral("QStatusBar QToolButton:hover { background: %1; }").arg(fundo(quente.corpo, realce));
    f += QStringLiteral("QStatusBar QToolButton:checked { background: %1; border-color: %2; }")
             .arg(fundo(premido.corpo, realce), CorBGR(premido.borda.value(0)).name());
    f += QStringLiteral("#MAIN_DockPanel { background: %1; border-right: 1px solid %2; }").arg(painel.name(), pele.name());
    // The side panel is at most 175 pixels wide: a narrow face keeps its longest items whole.
    f += QStringLiteral("#MAIN_DockPanel, #MAIN_DockPanel QWidget { font-family: \"DejaVu Sans Condensed\"; }");
    f += QStringLiteral("#MAIN_DockCaption { background: %1; color: %2; font-weight: bold; padding: 5px 8px; }")
             .arg(fundo(dock.corpo, painel), textoDock.name());
    f += QStringLiteral("#MAIN_Notebook, #MAIN_Notebook > QWidget { background: %1; }").arg(painel.name());
    f += QStringLiteral("RadioMenu { background: %1; border: 1px solid %2; border-radius: 3px; margin-top: 14px;"
                        " padding-top: 4px; font-weight: bold; }")
             .arg(AppID->ColorSidePanel.lighter(104).name(), pele.name());
    f += QStringLiteral("RadioMenu::title { subcontrol-origin: margin; left: 3px; padding: 0px 2px; color: #1e1e1e; }");
    f += QStringLiteral("RadioMenu QRadioButton { font-weight: normal; spacing: 3px; padding: 1px 0px; }");
    f += QStringLiteral("QSplitter::handle { background: %1; }").arg(painel.darker(108).name());
    f += QStringLiteral("QLineEdit, QSpinBox, QDateEdit, QComboBox, QPlainTextEdit, QTextEdit"
                        " { border: 1px solid %1; background: white; padding: 1px 2px; }")
             .arg(m.moldura.name());
    f += QStringLiteral("QLineEdit:hover, QSpinBox:hover, QDateEdit:hover, QComboBox:hover, QPlainTextEdit:hover,"
                        " QTextEdit:hover { border-color: %1; }")
             .arg(m.molduraQuente.name());
    f += QStringLiteral("QLineEdit:focus, QSpinBox:focus, QDateEdit:focus, QComboBox:focus, QPlainTextEdit:focus,"
                        " QTextEdit:focus { background: %1; border-color: %2; }")
             .arg(m.focado.name(), m.molduraQuente.name());
    f += QStringLiteral("QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"], QTextEdit[readOnly=\"true\"]"
                        " { background: %1; }")
             .arg(m.soLeitura.name());
    f += QStringLiteral("QLineEdit:disabled, QSpinBox:disabled, QDateEdit:disabled, QComboBox:disabled,"
                        " QPlainTextEdit:disabled, QTextEdit:disabled { background: %1; }")
             .arg(m.desactivado.name());
    // Header sections use ColorGridFixed, the lightened panel colour from CoresDoSkin.
    f += QStringLiteral("QHeaderView::section { background: %1; border: none; border-right: 1px solid %2;"
                        " border-bottom: 1px solid %2; padding: 2px 4px; }")
             .arg(AppID->ColorGridFixed.name(), painel.darker(120).name());
    return f;
}

// Starts from the current style's standard palette and returns it untouched until both a skin and
// AppID exist.
QPalette TAPP::Paleta() const
{
    QPalette p = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    if (!actual_ || !AppID)
        return p;
    const QColor painel = AppID->ColorPanel;
    const QColor realce = meio(actual_->Opcao(TSkin::Botao, TSkin::Quente).corpo, painel.darker(115));
    p.setColor(QPalette::Window, AppID->ColorPage);
    p.setColor(QPalette::Button, painel);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, AppID->ColorGridFixed);
    p.setColor(QPalette::WindowText, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::Text, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::ButtonText, QColor(0x1E, 0x1E, 0x1E));
    // Very light hot colours are darkened so selections stay visible: lightness 230 is darkened by
    // 135, while darker(100) leaves lightness 150 as it is.
    p.setColor(QPalette::Highlight, realce.darker(realce.lightness() > 200 ? 135 : 100));
    // The selected text colour follows the highlight actually set, not realce.
    p.setColor(QPalette::HighlightedText, p.color(QPalette::Highlight).lightness() < 128 ? Qt::white : Qt::black);
    p.setColor(QPalette::Light, painel.lighter(115));
    p.setColor(QPalette::Midlight, painel.lighter(105));
    p.setColor(QPalette::Mid, painel.darker(130));
    p.setColor(QPalette::Dark, AppID->ColorSkin.darker(110));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9C, 0x9C, 0x9C));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9C, 0x9C, 0x9C));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9C, 0x9C, 0x9C));
    return p;
}

// Does nothing under a non-GUI application object, where there is no widget palette to set.
void TAPP::aplicar()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // The same skin chosen again restyles nothing.
    const QPalette p = Paleta();
    if (p != QApplication::palette())
        QApplication::setPalette(p);
    const QString f = FolhaEstilo();
    if (f != app->styleSheet())
        app->setStyleSheet(f);
}

// Collects whichever of the 16 and 24 pixel files exist under the name, so a name with only one
// size still yields an icon list.
QIcon TAPP::Icone(const QString &nome)
{
    initIcones();
    QStringList ficheiros;
    for (const char *tamanho : {"16", "24"}) {
        const QString f = QStringLiteral(":/icones/%1/%2.png").arg(QLatin1String(tamanho), nome);
        if (QFileInfo::exists(f))
            ficheiros << f;
    }
    // The menus, toolbar and side panel name a hundred icons that nobody sees before the login.
    return iconeadiado::DeFicheiros(std::move(ficheiros));
}

// The tag rides in the action's data, and the trigger calls PopupReportStylesOnClick with it.
// Items of menuEstilos are indexed by tag, and a repeated tag replaces the earlier entry. Items of
// other menus go to copias_.
QAction *TAPP::itemEstilo(QMenu *menu, int tag, const QString &texto, bool marcavel)
{
    auto *a = menu->addAction(texto);
    a->setData(tag);
    a->setCheckable(marcavel);
    connect(a, &QAction::triggered, this, [this, tag] { PopupReportStylesOnClick(tag); });
    if (menu == menuEstilos)
        itens_.insert(tag, a);
    else
        copias_ << a;
    return a;
}

// Texts and the icon are copied from itens_, so these tags must already exist in menuEstilos. Each
// menu gets its own group, so exclusivity holds within that menu.
void TAPP::AdicionarItensEstilo(QMenu *menu)
{
    auto *grupo = new QActionGroup(menu);
    for (int tag = 1; tag <= 4; ++tag)
        grupo->addAction(itemEstilo(menu, tag, itens_[tag]->text(), true));
    menu->addSeparator();
    itemEstilo(menu, 21, itens_[21]->text(), false)->setIcon(itens_[21]->icon());
    connect(menu, &QMenu::aboutToShow, this, &TAPP::ShowReportStyle);
    ShowReportStyle();
}

// A report style outside 2..4 shows as 1: both 0 and 7 check item 1. Null copies are pruned first,
// so the loop only touches live actions.
void TAPP::ShowReportStyle()
{
    const int estilo = AppID ? AppID->ReportStyle : 1;
    const int tag = estilo >= 2 && estilo <= 4 ? estilo : 1;
    copias_.removeAll(nullptr);
    // Only tags up to 4 are touched, so the uncheckable tag 21 copy is skipped.
    for (const QPointer<QAction> &a : std::as_const(copias_))
        if (a->data().toInt() <= 4)
            a->setChecked(a->data().toInt() == tag);
    for (int t = 1; t <= 4; ++t)
        itens_[t]->setChecked(t == tag);
}

// Tags 11 and 12 toggle their registry flag and clear the other, so after a click at most one of
// them is on. Unknown tags change nothing but still resync the two check marks below.
void TAPP::PopupReportStylesOnClick(int tag)
{
    switch (tag) {
    case 1:
    case 2:
    case 3:
    case 4:
        // The style is kept in AppID and persisted under the reports block. Without AppID, only
        // the check marks are refreshed.
        if (AppID) {
            AppID->ReportStyle = tag;
            AppID->WriteSettings(TID::BlockReports);
        }
        ShowReportStyle();
        break;
    case 11:
        Registo().Escrever(QStringLiteral("EditarMapa"), !Registo().Ler(QStringLiteral("EditarMapa")));
        Registo().Escrever(QStringLiteral("MostrarResultados"), false);
        break;
    case 12:
        Registo().Escrever(QStringLiteral("MostrarResultados"), !Registo().Ler(QStringLiteral("MostrarResultados")));
        Registo().Escrever(QStringLiteral("EditarMapa"), false);
        break;
    case 21:
        Registo().MostrarJanela(QStringLiteral("FormMapasMargensLIB"), nullptr);
        break;
    default:
        break;
    }
    // Runs for every tag, so the check marks always mirror the registry after a click.
    itens_[11]->setChecked(Registo().Ler(QStringLiteral("EditarMapa")));
    itens_[12]->setChecked(Registo().Ler(QStringLiteral("MostrarResultados")));
}

// Only the first opening decides: the developer items and their separators are shown if Develop is
// set then, and once shown are never hidden again. popupAberto_ latches after that first opening.
void TAPP::prepararMenuEstilos()
{
    if (AppID && AppID->Develop && !popupAberto_) {
        for (int tag : {11, 12, -1, -2})
            itens_[tag]->setVisible(true);
    }
    popupAberto_ = true;
    itens_[11]->setChecked(Registo().Ler(QStringLiteral("EditarMapa")));
    itens_[12]->setChecked(Registo().Ler(QStringLiteral("MostrarResultados")));
    ShowReportStyle();
}
