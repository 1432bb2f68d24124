/*
 * Pairs the picture names a table's description shows with the module picture numbers behind them.
 * Groups with a first picture of their own give their run at once, the others add to the entry's
 * count, and the entry's own run follows under its stem; the table's free runs come last.
 */
#include "ParameterTablePictures.h"

#include <algorithm>

namespace qvr3 {

std::string PictureStem(const ParameterEntry& p)
{
    const std::string key = p.key;
    // Exactly five characters are dropped, whatever they are, so a key of five or fewer gives the
    // bare popupa.
    return p.images ? p.images : "popupa" + (key.size() > 5 ? key.substr(5) : "");
}

std::string PictureName(const std::string& stem, int picture, int32_t digits)
{
    std::string number = std::to_string(picture);
    // Longer numbers are kept whole: in 2 digits 7 gives 07 and 123 stays 123.
    if (static_cast<int32_t>(number.size()) < digits)
        number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
    return stem + number;
}

std::vector<NamedPicture> PicturesOf(const EffectParameters& table)
{
    std::vector<NamedPicture> pictures;
    auto run = [&pictures](const std::string& stem, int32_t first, int count, int32_t digits, int firstNumber = 1) {
        for (int i = 0; i < count; ++i)
            pictures.push_back({PictureName(stem, firstNumber + i, digits), first + i});
    };
    for (const ParameterEntry& p : table.parameters) {
        // As the description numbers them: a group of its own names from 1,
        // the others counting on across the groups, or each from 1 again.
        int counted = p.groups.empty() ? p.choices : 0, perGroup = 0;
        for (const ChoiceGroup& g : p.groups) {
            // A group with names but no first picture registers nothing and does not shift the
            // numbers of the others.
            if (g.images && g.firstPicture != 0)
                run(g.images, g.firstPicture, g.items, p.imageDigits);
            else if (g.images)
                continue;
            else if (p.picturesPerGroup)
                perGroup = std::max(perGroup, g.items);
            else
                counted += g.items;
        }
        if (p.firstPicture != 0)
            run(PictureStem(p), p.firstPicture, std::max(counted, perGroup), p.imageDigits);
    }
    for (const PictureRun& r : table.pictures)
        run(r.names, r.firstPicture, r.count, r.digits, r.firstNumber);
    return pictures;
}

}  // namespace qvr3
