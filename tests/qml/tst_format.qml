import QtQuick
import QtTest
import Zanvo

// Run once per far-apart time zone (see tests/CMakeLists.txt): Algeria time never follows the PC's zone.
TestCase {
    id: testCase

    name: "Format"

    readonly property string nnbsp: "\u202f"
    // 23:30 UTC on 10 March 2024: already 11 March in Algeria.
    readonly property real lateEvening: Date.UTC(2024, 2, 10, 23, 30)

    function init() {
        I18n.setLang("ar")
    }

    function cleanupTestCase() {
        I18n.setLang("ar")
    }

    function run(data) {
        I18n.setLang(data.lang)
        compare(I18n[data.fn].apply(I18n, data.args), data.expected)
    }

    function test_zoneIsNotAlgeria() {
        // The local zone must differ from UTC and UTC+1 in winter, or this file tests nothing.
        const offset = new Date(Date.UTC(2024, 0, 15, 12)).getTimezoneOffset()
        verify(offset !== 0 && offset !== -60, "local offset " + offset)
    }

    function test_numbers_data() {
        return [
            { tag: "group en", fn: "group", args: [1234567], lang: "en", expected: "1,234,567" },
            { tag: "group ar", fn: "group", args: [1234567], lang: "ar", expected: "1.234.567" },
            { tag: "group fr", fn: "group", args: [1234567], lang: "fr", expected: "1" + nnbsp + "234" + nnbsp + "567" },
            { tag: "group 999", fn: "group", args: [999], lang: "en", expected: "999" },
            { tag: "group 1000 single separator", fn: "group", args: [1000], lang: "en", expected: "1,000" },
            { tag: "group 100000", fn: "group", args: [100000], lang: "en", expected: "100,000" },
            { tag: "group negative fraction", fn: "group", args: [-1234.5], lang: "en", expected: "-1,234" },
            { tag: "group half up", fn: "group", args: [2.5], lang: "en", expected: "3" },
            { tag: "group negative half up", fn: "group", args: [-2.5], lang: "en", expected: "-2" },
            { tag: "group small negative", fn: "group", args: [-0.4], lang: "en", expected: "0" },
            { tag: "group text", fn: "group", args: ["abc"], lang: "en", expected: "0" },
            { tag: "group numeric text", fn: "group", args: ["2500"], lang: "en", expected: "2,500" },
            { tag: "group null", fn: "group", args: [null], lang: "en", expected: "0" },
            { tag: "group missing", fn: "group", args: [], lang: "en", expected: "0" },
            { tag: "group infinity", fn: "group", args: [Infinity], lang: "en", expected: "0" },
            { tag: "number", fn: "number", args: [98765], lang: "fr", expected: "98" + nnbsp + "765" },
            { tag: "money en", fn: "money", args: [1500], lang: "en", expected: "1,500 DA" },
            { tag: "money ar", fn: "money", args: [1500], lang: "ar", expected: "1.500 د.ج" },
            { tag: "money fr", fn: "money", args: [1500], lang: "fr", expected: "1" + nnbsp + "500 DA" },
            { tag: "money fraction", fn: "money", args: [12.5], lang: "en", expected: "13 DA" },
            { tag: "money negative", fn: "money", args: [-1500.4], lang: "en", expected: "-1,500 DA" },
            { tag: "money negative half", fn: "money", args: [-12.5], lang: "ar", expected: "-12 د.ج" },
            { tag: "money large", fn: "money", args: [1234567.5], lang: "ar", expected: "1.234.568 د.ج" },
            { tag: "percent en", fn: "percent", args: [12.5], lang: "en", expected: "13%" },
            { tag: "percent ar", fn: "percent", args: [12.5], lang: "ar", expected: "13%" },
            { tag: "percent fr no space", fn: "percent", args: [12.5], lang: "fr", expected: "13%" },
            { tag: "percent grouped", fn: "percent", args: [-1234.4], lang: "fr", expected: "-1" + nnbsp + "234%" },
            { tag: "decimal en", fn: "decimal", args: [1.25], lang: "en", expected: "1.25" },
            { tag: "decimal fr", fn: "decimal", args: [1.25], lang: "fr", expected: "1,25" },
            { tag: "decimal ar", fn: "decimal", args: [1.25], lang: "ar", expected: "1,25" },
            { tag: "decimal whole", fn: "decimal", args: [2], lang: "en", expected: "2" },
            { tag: "decimal no grouping", fn: "decimal", args: [1234.5], lang: "fr", expected: "1234,5" },
            { tag: "decimal two places", fn: "decimal", args: [1.2345], lang: "en", expected: "1.23" },
            { tag: "decimal float noise", fn: "decimal", args: [0.1 + 0.2], lang: "en", expected: "0.3" },
            { tag: "decimal tiny negative", fn: "decimal", args: [-0.001], lang: "en", expected: "0" },
            { tag: "decimal text", fn: "decimal", args: ["x"], lang: "en", expected: "0" },
            { tag: "pad", fn: "pad", args: [7], lang: "en", expected: "07" },
            { tag: "pad two digits", fn: "pad", args: [42], lang: "en", expected: "42" }
        ]
    }

    function test_numbers(data) {
        run(data)
    }

    function test_quantities_data() {
        return [
            { tag: "grams", fn: "qty", args: [250, "g"], lang: "en", expected: "250 g" },
            { tag: "kilograms en", fn: "qty", args: [1250, "g"], lang: "en", expected: "1.25 kg" },
            { tag: "kilograms fr", fn: "qty", args: [1250, "g"], lang: "fr", expected: "1,25 kg" },
            { tag: "exactly 1000 g", fn: "qty", args: [1000, "g"], lang: "en", expected: "1 kg" },
            { tag: "negative litres", fn: "qty", args: [-1500, "ml"], lang: "en", expected: "-1.5 L" },
            { tag: "millilitres", fn: "qty", args: [999, "ml"], lang: "en", expected: "999 ml" },
            { tag: "pieces en", fn: "qty", args: [1500, "pcs"], lang: "en", expected: "1500 pcs" },
            { tag: "pieces ar", fn: "qty", args: [1500, "pcs"], lang: "ar", expected: "1500 قطعة" },
            { tag: "pieces without unit", fn: "qty", args: [2.5], lang: "fr", expected: "2,5 pcs" },
            { tag: "unit follows unrounded value", fn: "qty", args: [999.996, "g"], lang: "en", expected: "1000 g" },
            { tag: "text value", fn: "qty", args: ["abc", "g"], lang: "en", expected: "0 g" }
        ]
    }

    function test_quantities(data) {
        run(data)
    }

    function test_times_data() {
        return [
            { tag: "time late evening UTC", fn: "time", args: ["2024-03-10T23:30:00.000Z"], lang: "en", expected: "00:30" },
            { tag: "date late evening UTC", fn: "date", args: ["2024-03-10T23:30:00.000Z"], lang: "en", expected: "11/03/2024" },
            { tag: "dateTime late evening UTC", fn: "dateTime", args: ["2024-03-10T23:30:00.000Z"], lang: "fr", expected: "11/03/2024 00:30" },
            { tag: "time from ms", fn: "time", args: [lateEvening], lang: "en", expected: "00:30" },
            { tag: "date from ms", fn: "date", args: [lateEvening], lang: "ar", expected: "11/03/2024" },
            { tag: "time from a Date", fn: "time", args: [new Date(lateEvening)], lang: "en", expected: "00:30" },
            { tag: "no daylight saving in summer", fn: "dateTime", args: ["2024-07-01T22:59:00Z"], lang: "en", expected: "01/07/2024 23:59" },
            { tag: "new year", fn: "dateTime", args: ["2023-12-31T23:00:00.000Z"], lang: "en", expected: "01/01/2024 00:00" },
            { tag: "offset designator", fn: "dateTime", args: ["2024-03-11T08:05:00+09:00"], lang: "en", expected: "11/03/2024 00:05" },
            { tag: "time of 0", fn: "time", args: [0], lang: "en", expected: "" },
            { tag: "time of empty", fn: "time", args: [""], lang: "en", expected: "" },
            { tag: "time of null", fn: "time", args: [null], lang: "en", expected: "" },
            { tag: "date of missing", fn: "date", args: [], lang: "en", expected: "" },
            { tag: "dateTime of null", fn: "dateTime", args: [null], lang: "en", expected: "" },
            { tag: "unreadable text", fn: "dateTime", args: ["soon"], lang: "en", expected: "" },
            { tag: "ymd late evening", fn: "ymd", args: [0, lateEvening], lang: "en", expected: "2024-03-11" },
            { tag: "ymd yesterday", fn: "ymd", args: [-1, lateEvening], lang: "en", expected: "2024-03-10" },
            { tag: "ymd missing offset", fn: "ymd", args: [undefined, lateEvening], lang: "en", expected: "2024-03-11" },
            { tag: "ymd before midnight Algeria", fn: "ymd", args: [0, Date.UTC(2024, 2, 31, 22, 59)], lang: "en", expected: "2024-03-31" },
            { tag: "ymd midnight Algeria", fn: "ymd", args: [0, Date.UTC(2024, 2, 31, 23, 0)], lang: "en", expected: "2024-04-01" },
            { tag: "monthStart", fn: "monthStart", args: [Date.UTC(2024, 2, 17, 12)], lang: "en", expected: "2024-03-01" },
            { tag: "monthStart last evening", fn: "monthStart", args: [Date.UTC(2024, 2, 31, 23, 30)], lang: "en", expected: "2024-04-01" }
        ]
    }

    function test_times(data) {
        run(data)
    }

    function test_todayFollowsTheClock_data() {
        return [{ tag: "today", offset: 0 }, { tag: "yesterday", offset: -1 }, { tag: "in a week", offset: 7 }]
    }

    // Without a given instant the PC clock is read; the key is worked out here from UTC text instead.
    function test_todayFollowsTheClock(data) {
        const key = () => new Date(Date.now() + data.offset * 86400000 + 3600000).toISOString().substring(0, 10)
        const before = key()
        const day = I18n.ymd(data.offset)
        const after = key()
        verify(day === before || day === after, day + " vs " + before)
        if (data.offset === 0)
            compare(I18n.monthStart(), day.substring(0, 8) + "01")
    }

    function test_weekdays_data() {
        return [
            { tag: "7 is Sunday", fn: "weekday", args: [7], lang: "en", expected: "Sunday" },
            { tag: "0 is Sunday", fn: "weekday", args: [0], lang: "en", expected: "Sunday" },
            { tag: "short en", fn: "weekday", args: [1, true], lang: "en", expected: "Mon" },
            { tag: "short ar", fn: "weekday", args: [1, true], lang: "ar", expected: "إثن" },
            { tag: "full ar", fn: "weekday", args: [5], lang: "ar", expected: "الجمعة" },
            { tag: "French lower case", fn: "weekday", args: [3], lang: "fr", expected: "mercredi" },
            { tag: "short fr", fn: "weekday", args: [7, true], lang: "fr", expected: "dim" },
            { tag: "weekdayOf Friday", fn: "weekdayOf", args: ["2024-10-11"], lang: "en", expected: 5 },
            { tag: "weekdayOf Sunday", fn: "weekdayOf", args: ["2024-03-10"], lang: "en", expected: 7 },
            { tag: "weekdayOf leap day", fn: "weekdayOf", args: ["2024-02-29"], lang: "en", expected: 4 },
            { tag: "dayLabel en", fn: "dayLabel", args: ["2024-10-11"], lang: "en", expected: "Friday 11/10" },
            { tag: "dayLabel fr", fn: "dayLabel", args: ["2024-10-11"], lang: "fr", expected: "vendredi 11/10" },
            { tag: "dayLabel ar", fn: "dayLabel", args: ["2024-03-10"], lang: "ar", expected: "الأحد 10/03" }
        ]
    }

    function test_weekdays(data) {
        run(data)
    }
}
