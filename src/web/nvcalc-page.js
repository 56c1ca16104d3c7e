// The page forwards every event of its input elements to the calculator form compiled to
// WebAssembly and shows what the form holds afterwards. No rule of amounts lives here: typing,
// regrouping, confirming, Escape, undo and the figures are all the core's.
"use strict";

// The grouping and decimal characters of the browser's language. A browser does not tell the
// user's currency, so the number of currency decimals is fixed at 2, which the desktop's
// English and German locales give too.
const kCurrencyDecimals = 2;
function browserSymbols(language) {
  const parts = new Intl.NumberFormat(language).formatToParts(1234567.5);
  const part = (type, fallback) => (parts.find((p) => p.type === type) || {}).value ?? fallback;
  return { grouping: part("group", ""), decimal: part("decimal", "."), currencyDecimals: kCurrencyDecimals };
}

// A short beep for a refused character, as the desktop gives one.
let audio = null;
function beep() {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    gain.gain.value = 0.05;
    tone.frequency.value = 880;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.08);
  } catch (error) {
    // no sound where the browser allows none
  }
}

function startPage(Module) {
  const { WebForm } = Module;
  const symbols = browserSymbols(navigator.language);
  const form = new WebForm(symbols.grouping, symbols.decimal, symbols.currencyDecimals);
  const count = WebForm.fieldCount();
  const inputs = [];
  const boxes = { inputs: document.getElementById("inputs"), results: document.getElementById("results") };
  const wide = new Set(["eMonthlySalary", "eEid"]);
  const bold = new Set(["eMonthlySalary", "eTotalTaxable", "eAnnualTax", "eMonthlyTax",
                        "eAnnualIncome", "eNetMonthlySalary"]);

  for (let i = 0; i < count; i++) {
    const name = WebForm.fieldName(i);
    const label = document.createElement("label");
    label.htmlFor = name;
    label.textContent = WebForm.fieldLabel(i);
    const input = document.createElement("input");
    input.id = name;
    input.name = name;
    input.type = "text";
    input.inputMode = "decimal";
    input.autocomplete = "off";
    input.spellcheck = false;
    input.readOnly = form.isReadOnly(i);
    if (wide.has(name)) input.classList.add("wide");
    if (bold.has(name)) input.classList.add("bold");
    // the screen reader's name: the caption's words without ":" or "*"
    input.setAttribute("aria-label", WebForm.fieldCaption(i));
    // the inputs and the total above the footnote, the four results below it
    (i <= WebForm.inputCount() ? boxes.inputs : boxes.results).append(label, input);
    inputs.push(input);
  }
  // The take-home mode's field, the net monthly salary wanted, takes every event as the inputs do.
  const targetIndex = WebForm.targetIndex();
  const elements = [...inputs];
  {
    const label = document.createElement("label");
    const input = document.createElement("input");
    input.id = label.htmlFor = WebForm.targetName();
    label.textContent = WebForm.targetCaption() + ":";
    Object.assign(input, { type: "text", inputMode: "decimal", autocomplete: "off", spellcheck: false });
    document.getElementById("targetRow").append(label, input);
    elements[targetIndex] = input;
  }
  const takeHomeMode = document.getElementById("takeHomeMode");
  const takeHomeBox = document.getElementById("takeHomeBox");
  document.getElementById("foundCaption").textContent = WebForm.fieldCaption(0) + ":";
  document.getElementById("takeHomeHint").textContent = WebForm.takeHomeHint();
  function showTakeHome() {
    const on = form.takeHomeOn();
    takeHomeMode.checked = on;
    takeHomeBox.hidden = !on;
    inputs[0].readOnly = form.isReadOnly(0);
    inputs[0].classList.toggle("found", on);
    if (!on) return;
    show(targetIndex);
    const refusal = form.refusal();
    document.getElementById("foundSalary").textContent = refusal || form.foundSalary();
    document.getElementById("foundLine").classList.toggle("refused", refusal !== "");
    document.getElementById("proof").textContent = refusal ? "" : form.proof();
    document.getElementById("shortfalls").replaceChildren(...form.shortfalls().split("\n")
      .filter((line) => line).map((line) => {
        const item = document.createElement("li");
        item.textContent = line;
        return item;
      }));
  }
  takeHomeMode.addEventListener("change", () => {
    form.setTakeHome(takeHomeMode.checked);
    showAll();
    if (takeHomeMode.checked) elements[targetIndex].focus();
  });

  const errorBox = document.getElementById("errorBox");
  document.getElementById("errorCaption").textContent = WebForm.applicationName();

  function show(i) {
    const input = elements[i];
    const text = form.text(i);
    if (input.value !== text) input.value = text;
    if (document.activeElement === input) {
      input.setSelectionRange(form.selectionStart(i), form.selectionEnd(i),
                              form.caretAtStart(i) ? "backward" : "forward");
    }
  }
  // The year every figure belongs to: in the title, the chooser and the Act beside it.
  const chooser = document.getElementById("taxYearChooser");
  document.getElementById("eachRowsYear").textContent = WebForm.eachRowsYear();
  document.getElementById("payrollYearHint").textContent = WebForm.payrollYearHint();
  for (const [kind, caption] of [["tax-years", WebForm.taxYearCaption()],
                                 ["compare-years", WebForm.compareCaption()]]) {
    for (const select of document.querySelectorAll(`select.${kind}`)) {
      document.querySelector(`label[for=${select.id}]`).textContent = caption;
      for (let k = 0; k < WebForm.taxYearCount(); k++) select.add(new Option(WebForm.taxYearName(k)));
    }
  }
  // A schedule file's option stands first once one is read; its value is no year's name.
  const kFileOption = "file:";
  // The year last chosen is where the page opens next time; a link's year wins over it. Where the
  // browser keeps nothing (a private window, a file opened from disk), the page opens on the
  // first year as before.
  const kYearKey = "nvcalc.taxYear";
  let shownYear = null;
  function remember(year) {
    try {
      localStorage.setItem(kYearKey, year);
    } catch (unavailable) {
      // nothing kept: the next visit opens on the first year
    }
  }
  try {
    const remembered = localStorage.getItem(kYearKey);
    if (remembered) form.chooseTaxYear(remembered);
  } catch (unavailable) {
    // as above
  }
  function showYear() {
    const year = form.taxYear();
    document.getElementById("taxYear").textContent = form.titleYear();
    const fileName = form.fileScheduleName();
    let fileOption = chooser.querySelector(`option[value="${kFileOption}"]`);
    if (fileName && !fileOption) {
      fileOption = new Option(fileName, kFileOption);
      chooser.add(fileOption, 0);
    }
    if (fileOption) fileOption.textContent = fileName;
    const value = fileName && year === fileName ? kFileOption : year;
    if (chooser.value !== value) chooser.value = value;
    // the payroll's year follows the one chosen here, until it is chosen there
    if (value !== kFileOption && value !== shownYear) {
      shownYear = value;
      document.getElementById("payrollTaxYear").value = value;
    }
    document.getElementById("taxYearLine").textContent = form.taxYearLine();
  }
  function showAll() {
    showYear();
    for (let i = 0; i < count; i++) show(i);
    showTakeHome();
    if (window.nvcalcAfterShow) window.nvcalcAfterShow();
  }
  function syncSelection(i) {
    const input = elements[i];
    const backward = input.selectionDirection === "backward";
    const anchor = backward ? input.selectionEnd : input.selectionStart;
    const caret = backward ? input.selectionStart : input.selectionEnd;
    form.select(i, anchor, caret);
  }

  // The error box: modal, with the program's caption and an OK button; afterwards the focus goes
  // back to the field, which keeps the selection the form gave it.
  let reporting = false;
  function report(i, message) {
    reporting = true;
    document.getElementById("errorText").textContent = message;
    errorBox.returnField = i;
    errorBox.showModal();
    document.getElementById("errorOk").focus();
  }
  errorBox.addEventListener("close", () => {
    const i = errorBox.returnField;
    form.reportShown();
    elements[i].focus();
    reporting = false;
    show(i);
  });

  function react(i, reaction) {
    showAll();
    if (reaction.beep) beep();
    if (reaction.error) report(reaction.at >= 0 ? reaction.at : i, reaction.error);
  }

  chooser.addEventListener("change", () => {
    // a box returns to the monthly salary
    react(0, chooser.value === kFileOption ? form.chooseFileSchedule()
                                           : form.chooseTaxYear(chooser.value));
    if (chooser.value !== kFileOption) remember(form.taxYear());
  });
  // A schedule file, read here and never sent anywhere.
  const scheduleFile = document.getElementById("scheduleFile");
  scheduleFile.addEventListener("change", async () => {
    const file = scheduleFile.files[0];
    scheduleFile.value = "";  // the same file again is read again
    if (!file) return;
    const error = form.useScheduleFile(await file.text(), file.name);
    showAll();
    if (error) report(0, error);
  });

  let pointerDown = false;
  let composing = null;    // the range an input method's text replaces
  let changeFrom = 0;      // where the browser's own edit began

  elements.forEach((input, i) => {
    input.addEventListener("mousedown", () => { pointerDown = true; });
    input.addEventListener("focus", () => {
      if (reporting) return;  // back from the error box: the form's selection stands
      // arriving by keyboard selects the whole amount; a click places the caret
      form.focusIn(i, !pointerDown);
      pointerDown = false;
      show(i);
    });
    input.addEventListener("blur", () => {
      if (reporting) return;
      react(i, form.leave(i, document.hasFocus()));  // another window: the edit stays
    });
    for (const type of ["select", "mouseup", "keyup"]) {
      input.addEventListener(type, () => { if (!composing) syncSelection(i); });
    }

    input.addEventListener("keydown", (event) => {
      if (event.isComposing || reporting) return;
      const shortcut = event.ctrlKey || event.metaKey;
      const key = event.key;
      let reaction = null;
      if (key === "Enter") reaction = form.confirm(i);
      else if (key === "Escape") reaction = form.abandon(i);
      else if (shortcut && !event.altKey && (key === "z" || key === "Z")) {
        syncSelection(i);
        reaction = event.shiftKey ? form.redo(i) : form.undo(i);
      } else if (shortcut && !event.altKey && (key === "y" || key === "Y")) {
        syncSelection(i);
        reaction = form.redo(i);
      }
      if (reaction) {
        event.preventDefault();
        react(i, reaction);
      }
    });

    input.addEventListener("beforeinput", (event) => {
      if (event.isComposing || event.inputType === "insertCompositionText") return;
      syncSelection(i);
      const start = input.selectionStart;
      const end = input.selectionEnd;
      const pasted = () => (event.dataTransfer ? event.dataTransfer.getData("text/plain") : event.data) || "";
      let reaction = null;
      switch (event.inputType) {
        case "insertText": reaction = form.type(i, event.data || ""); break;
        case "deleteContentBackward": reaction = form.deleteBackward(i); break;
        case "deleteContentForward": reaction = form.deleteForward(i); break;
        case "historyUndo": reaction = form.undo(i); break;
        case "historyRedo": reaction = form.redo(i); break;
        case "insertLineBreak":
        case "insertParagraph": event.preventDefault(); return;
        case "insertFromPaste":
        case "insertFromPasteAsQuotation":
        case "insertFromDrop":
        case "insertFromYank":
        case "insertReplacementText": reaction = form.replace(i, start, end, pasted()); break;
        default:
          // word and line deletions, cut, dragging text away: the browser edits, and the form
          // takes the difference on the input event
          changeFrom = Math.min(start, end);
          return;
      }
      event.preventDefault();
      react(i, reaction);
    });
    input.addEventListener("input", (event) => {
      if (event.isComposing || composing) return;
      if (input.value !== form.text(i)) react(i, form.edited(i, input.value, changeFrom));
    });

    input.addEventListener("compositionstart", () => {
      syncSelection(i);
      composing = { start: form.selectionStart(i), end: form.selectionEnd(i) };
    });
    input.addEventListener("compositionend", (event) => {
      const range = composing;
      composing = null;
      input.value = form.text(i);  // the preedit text never was part of the text
      if (event.data) react(i, form.typeOver(i, range.start, range.end, event.data));
      else showAll();
    });
  });

  addEventListener("languagechange", () => {
    const changed = browserSymbols(navigator.language);
    form.changeSymbols(changed.grouping, changed.decimal, changed.currencyDecimals);
    showAll();
  });

  extendPage(form, inputs, showAll);
  showAll();
  (form.takeHomeOn() ? elements[targetIndex] : inputs[0]).focus();
  document.getElementById("NVCalcForm").setAttribute("aria-busy", "false");
  document.body.dataset.ready = "true";
  performance.mark("nvcalc-ready");
  window.nvcalcForm = form;  // for tests and the curious
}

// Beyond the window's fields: the working shown on the page, the calculation copied, results
// announced to screen readers, a printable page, links that hold a calculation, and the page
// kept for offline use. Every text of the calculation is the core's.
function extendPage(form, inputs, showAll) {
  const { WebForm } = window.nvcalcModule;
  const version = window.NVCALC_VERSION || "";
  for (const element of document.querySelectorAll(".version")) element.textContent = version;
  const firstResult = WebForm.inputCount();  // TotalTaxable, then the four results
  const parts = document.getElementById("workingParts");
  const workingText = [];
  for (let i = firstResult; i < inputs.length; i++) {
    const section = document.createElement("section");
    const heading = document.createElement("h2");
    heading.textContent = WebForm.fieldCaption(i);
    const text = document.createElement("p");
    text.id = "working-" + WebForm.fieldName(i);
    section.append(heading, text);
    parts.append(section);
    inputs[i].setAttribute("aria-describedby", text.id);
    workingText[i] = text;
  }

  // The results spoken once typing pauses or a field is left, never at every key.
  const announcer = document.getElementById("announcer");
  const annualTax = WebForm.fieldIndex("eAnnualTax");
  const netMonthlySalary = WebForm.fieldIndex("eNetMonthlySalary");
  let pause = null;
  function announce() {
    clearTimeout(pause);
    pause = null;
    announcer.textContent = [annualTax, netMonthlySalary]
      .map((i) => WebForm.fieldCaption(i) + ": " + form.text(i)).join(", ");
  }
  let lastShown = "";
  window.nvcalcAfterShow = () => {
    for (let i = firstResult; i < inputs.length; i++) workingText[i].textContent = form.working(i);
    const shown = form.text(annualTax) + "|" + form.text(netMonthlySalary);
    if (shown !== lastShown) {
      lastShown = shown;
      clearTimeout(pause);
      pause = setTimeout(announce, 700);
    }
  };
  inputs.forEach((input) => input.addEventListener("blur", () => { if (pause) announce(); }));

  const status = document.getElementById("status");
  let statusTimer = null;
  function say(message) {
    status.textContent = message;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => { status.textContent = ""; }, 6000);
  }

  async function copy(text, html) {
    if (html && window.ClipboardItem) {
      await navigator.clipboard.write([new ClipboardItem({
        "text/plain": new Blob([text], { type: "text/plain" }),
        "text/html": new Blob([html], { type: "text/html" }),
      })]);
    } else {
      await navigator.clipboard.writeText(text);
    }
  }
  document.getElementById("copyCalculation").addEventListener("click", () => {
    copy(form.calculationText(version), form.calculationHtml(version))
      .then(() => say("Copied"), (error) => say("Could not copy: " + error.message));
  });
  document.getElementById("copyLink").addEventListener("click", () => {
    const fragment = form.shareFragment();
    if (!fragment) {
      say(WebForm.noLinkForFileSchedule());
      return;
    }
    const link = location.href.replace(/#.*$/, "") + "#" + fragment;
    copy(link).then(() => say("Link copied"), (error) => say("Could not copy: " + error.message));
  });

  // A link's calculation: filled through the form, or not at all.
  function openLink() {
    let fragment = "";
    try {
      fragment = decodeURIComponent(location.hash.replace(/^#/, ""));
    } catch (malformed) {
      say(WebForm.linkRefusal(""));
      return;
    }
    if (!fragment) {
      // a calculation after "?" is not read: said, never passed over in silence
      if (location.search.length > 1) say(WebForm.queryNotRead());
      return;
    }
    const error = form.fillFromFragment(fragment);
    showAll();
    if (error) say(WebForm.linkRefusal(error));
    else if (form.linkNote()) say(form.linkNote());
  }
  addEventListener("hashchange", openLink);
  openLink();

  // Another year beside this one: its figures and the change, as the core gives them.
  const compareYear = document.getElementById("compareYear");
  const compareBox = document.getElementById("compareBox");
  const compareRows = document.querySelector("#compareTable tbody");
  const cells = [];
  for (let k = 0; k < WebForm.changedCount(); k++) {
    const row = compareRows.insertRow();
    const caption = document.createElement("th");
    caption.scope = "row";
    caption.textContent = WebForm.fieldCaption(WebForm.changedField(k));
    row.append(caption);
    cells.push([row.insertCell(), row.insertCell(), row.insertCell()]);
  }
  function showComparison() {
    const other = form.comparedYear();
    if (compareYear.value !== other) compareYear.value = other;
    compareBox.hidden = !other;
    if (!other) return;
    document.getElementById("thisYear").textContent = form.taxYear();
    document.getElementById("otherYear").textContent = other;
    document.getElementById("changeCaption").textContent = form.changeCaption();
    cells.forEach(([mine, theirs, change], k) => {
      mine.textContent = form.text(WebForm.changedField(k));
      theirs.textContent = form.comparedFigure(k);
      change.textContent = form.comparedChange(k);
    });
    document.getElementById("whatChanged").textContent = form.whatChanged();
  }
  compareYear.addEventListener("change", () => {
    const error = form.compareWith(compareYear.value);
    showAll();
    if (error) say(error);
  });
  // The chart, while it is open: drawn by the core after the figures are shown, once a frame,
  // so that no keystroke waits for it.
  const chartPanel = document.getElementById("chartPanel");
  let chartDue = false;
  function drawChart() {
    chartDue = false;
    if (!chartPanel.open) return;
    form.drawChart();
    const svg = form.chartSvg();
    // no chart is said in its place, never an empty panel
    if (svg) document.getElementById("chart").innerHTML = svg;
    else document.getElementById("chart").textContent = form.chartSummary();
    document.getElementById("chartTable").innerHTML = form.chartTable();
    performance.mark("nvcalc-chart");
  }
  chartPanel.addEventListener("toggle", drawChart);
  const afterShow = window.nvcalcAfterShow;
  window.nvcalcAfterShow = () => {
    afterShow();
    showComparison();
    if (chartPanel.open && !chartDue) {
      chartDue = true;
      requestAnimationFrame(drawChart);
    }
  };

  // Printing: the figures as a table, the working open, the date.
  const working = document.getElementById("working");
  let wasOpen = false;
  addEventListener("beforeprint", () => {
    const table = document.getElementById("printTable");
    const row = (captionText, valueText) => {
      const line = document.createElement("tr");
      const caption = document.createElement("th");
      caption.textContent = captionText;
      const value = document.createElement("td");
      value.textContent = valueText;
      line.append(caption, value);
      return line;
    };
    const takeHome = form.takeHomeOn()
      ? [row(WebForm.targetCaption() + ":", form.text(WebForm.targetIndex())), row("", form.proof())]
      : [];
    const compared = form.comparedYear()
      ? [row(WebForm.compareCaption() + " " + form.comparedYear() + ":", form.whatChanged()),
         ...cells.map(([, theirs, change], k) =>
           row(WebForm.fieldCaption(WebForm.changedField(k)) + " " + form.comparedYear() + ":",
               theirs.textContent + "; " + form.comparedInWords(k)))]
      : [];
    table.replaceChildren(...takeHome,
                          ...inputs.map((input, i) => row(WebForm.fieldLabel(i), form.text(i))),
                          row("", form.taxYearLine()), ...compared);
    document.getElementById("printDate").textContent =
      new Date().toLocaleDateString(navigator.language, { dateStyle: "long" });
    wasOpen = working.open;
    working.open = true;
  });
  addEventListener("afterprint", () => { working.open = wasOpen; });

  // Offline: a service worker keeps this version's files. A new version waits until the user
  // asks for it, so that no code changes under an edit.
  if ("serviceWorker" in navigator) {
    const update = document.getElementById("update");
    let asked = false;
    const offer = (worker) => {
      update.hidden = false;
      document.getElementById("reload").onclick = () => {
        asked = true;
        worker.postMessage("activate");
      };
    };
    navigator.serviceWorker.register("sw.js").then((registration) => {
      if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker.addEventListener("statechange", () => {
          if (worker.state === "installed" && navigator.serviceWorker.controller) offer(worker);
        });
      });
    }, () => {});
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (asked) location.reload();
    });
  }
}

// Where the calculator cannot start (the page opened as a file, WebAssembly blocked or not
// loaded), the page says so and what to do, instead of staying an empty, busy panel.
function cannotStart(reason) {
  const main = document.getElementById("NVCalcForm");
  const message = document.getElementById("cannotStart");
  message.querySelector(".reason").textContent = String(reason && reason.message || reason || "");
  message.hidden = false;
  main.setAttribute("aria-busy", "false");
  document.body.dataset.ready = "failed";
}
try {
  NVCalcModule().then((Module) => {
    window.nvcalcModule = Module;
    startPage(Module);
  }, cannotStart);
} catch (error) {
  cannotStart(error);
}
