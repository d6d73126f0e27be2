/*
 * Lets the user choose how VRAM is rearranged and which areas stay free. CQtArrangeDialog::Run
 * ties the parts together: settings are loaded, shown in a modal dialog, read back from its
 * widgets, stored, and turned into the caller's options. Cancelling changes neither the stored
 * settings nor those options. While the dialog is open the custom areas exist twice, as rectangles
 * in m_areas and as rows in m_custom, and both must change together.
 */
#include "ArrangeDlg.h"

#include "ReservedPresets.h"
#include "VramBlock.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr const char* kSection = "Arrange";

// The range comes first because QSpinBox clamps a value to the range in force, which is 0 to 99 by
// default.
QSpinBox* SpinBox(int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

// For display only; Store uses AreaText. Edges 640, 0, 960, 240 read "640, 0, 320 x 240".
QString AreaLabel(const CRect& area) {
    return QString("%1, %2, %3 x %4").arg(area.left).arg(area.top).arg(area.Width()).arg(area.Height());
}

} // namespace

CArrangeOptions CArrangeSettings::Options() const {
    CArrangeOptions options;
    options.mode = mode;
    if (const CReservedPreset* found = FindReservedPreset(preset))
        options.reserved.assign(found->areas.begin(), found->areas.end());
    options.reserved.insert(options.reserved.end(), custom.begin(), custom.end());
    return options;
}

CArrangeSettings CArrangeSettings::Load() {
    QSettings settings;
    settings.beginGroup(kSection);
    CArrangeSettings loaded;
    // Any value but "all", a missing one included, gives Fix.
    loaded.mode = settings.value("Mode").toString() == "all" ? EArrangeMode::All : EArrangeMode::Fix;
    const std::string preset = settings.value("Preset").toString().toStdString();
    // A preset a later version no longer offers is none.
    if (FindReservedPreset(preset))
        loaded.preset = preset;
    // Texts that ParseArea cannot read are dropped one by one; the others keep their order.
    for (const QString& text : settings.value("Reserved").toStringList())
        if (const std::optional<CRect> area = ParseArea(text.toStdString()))
            loaded.custom.push_back(*area);
    return loaded;
}

void CArrangeSettings::Store() const {
    QSettings settings;
    settings.beginGroup(kSection);
    settings.setValue("Mode", mode == EArrangeMode::All ? "all" : "fix");
    settings.setValue("Preset", QString::fromStdString(preset));
    // Load reads these texts back through ParseArea, so AreaText must keep to a form it accepts.
    QStringList areas;
    for (const CRect& area : custom)
        areas.push_back(QString::fromStdString(AreaText(area)));
    settings.setValue("Reserved", areas);
}

CArrangeDlg::CArrangeDlg(const CArrangeSettings& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Arrange VRAM");

    auto* modeBox = new QGroupBox("Mode");
    m_fix = new QRadioButton("&Fix: move only the blocks that break a rule");
    m_all = new QRadioButton("&All: place every block afresh, largest first");
    (initial.mode == EArrangeMode::All ? m_all : m_fix)->setChecked(true);
    // Both buttons become children of modeBox, which makes them exclusive; Settings therefore
    // needs to ask only m_all.
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeLayout->addWidget(m_fix);
    modeLayout->addWidget(m_all);

    auto* reservedBox = new QGroupBox("Keep free");
    m_preset = new QComboBox;
    // The empty key is what Settings returns for no preset. This first item becomes current by
    // itself and stays so unless a preset matches below.
    m_preset->addItem("No display buffers", QString());
    for (const CReservedPreset& preset : ReservedPresets()) {
        const QString key = QString::fromUtf8(preset.key.data(), static_cast<qsizetype>(preset.key.size()));
        m_preset->addItem(QString::fromUtf8(preset.name.data(), static_cast<qsizetype>(preset.name.size())),
                          key);
        if (preset.key == initial.preset)
            m_preset->setCurrentIndex(m_preset->count() - 1);
    }
    m_custom = new QListWidget;
    m_custom->setMaximumHeight(m_custom->fontMetrics().height() * 7);
    // X and Y start at 0 and end one short of the size, while W and H start at 1, so a typed area
    // is never empty.
    m_x = SpinBox(0, kVramWidth - 1, 0);
    m_y = SpinBox(0, kVramHeight - 1, 0);
    m_w = SpinBox(1, kVramWidth, 64);
    m_h = SpinBox(1, kVramHeight, 64);
    m_add = new QPushButton("A&dd");
    m_remove = new QPushButton("&Remove");
    auto* areaRow = new QHBoxLayout;
    for (auto [label, box] : {std::pair{"X", m_x}, {"Y", m_y}, {"W", m_w}, {"H", m_h}}) {
        areaRow->addWidget(new QLabel(label));
        areaRow->addWidget(box);
    }
    areaRow->addWidget(m_add);
    areaRow->addWidget(m_remove);
    auto* reservedLayout = new QFormLayout(reservedBox);
    reservedLayout->addRow("Display &buffers:", m_preset);
    reservedLayout->addRow(new QLabel("Other areas (X, Y, W x H):"));
    reservedLayout->addRow(m_custom);
    reservedLayout->addRow(areaRow);
    // AddArea updates the list and m_remove, so both must exist by now.
    for (const CRect& area : initial.custom)
        AddArea(area);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addWidget(reservedBox);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] {
        // The boxes hold a size but CRect holds edges: X 640 with W 64 gives left 640 and right
        // 704, the right edge lying outside the area.
        AddArea({m_x->value(), m_y->value(), m_x->value() + m_w->value(), m_y->value() + m_h->value()});
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_custom->currentRow();
        if (row < 0)
            return;
        // The same row leaves both lists, which keeps their indices aligned. takeItem hands the
        // item's ownership over, hence the delete.
        m_areas.erase(m_areas.begin() + row);
        delete m_custom->takeItem(row);
        UpdateButtons();
    });
    connect(m_custom, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void CArrangeDlg::AddArea(const CRect& area) {
    m_areas.push_back(area);
    m_custom->addItem(AreaLabel(area));
    // Selecting the new row lets Remove take it straight back.
    m_custom->setCurrentRow(m_custom->count() - 1);
    UpdateButtons();
}

void CArrangeDlg::UpdateButtons() {
    m_remove->setEnabled(m_custom->currentRow() >= 0);
}

CArrangeSettings CArrangeDlg::Settings() const {
    CArrangeSettings settings;
    settings.mode = m_all->isChecked() ? EArrangeMode::All : EArrangeMode::Fix;
    // Reads the key stored as item data, not the name on display.
    settings.preset = m_preset->currentData().toString().toStdString();
    settings.custom = m_areas;
    return settings;
}

bool CQtArrangeDialog::Run(CArrangeOptions& options) {
    CArrangeDlg dialog(CArrangeSettings::Load(), m_mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const CArrangeSettings chosen = dialog.Settings();
    chosen.Store();
    options = chosen.Options();
    return true;
}
