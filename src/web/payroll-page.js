// The page's "Whole payroll" section: a payroll file chosen or dropped, nvcalc-batch's options
// as controls, the work done in payroll-worker.js by the batch library compiled to WebAssembly,
// progress and Cancel, then the download and a summary. Every figure, message and total comes
// from the library; this only shows them.
"use strict";

function startPayroll() {
  const $ = (id) => document.getElementById(id);
  const section = $("payroll");
  const fileInput = $("payrollFile");
  const dropZone = $("dropZone");
  const compute = $("compute");
  const cancel = $("cancel");
  const progress = $("payrollProgress");
  const progressText = $("progressText");
  const result = $("payrollResult");
  const download = $("download");
  const summary = $("summary");
  const errorList = $("errorList");
  const problem = $("payrollError");
  let chosen = null;
  let worker = null;
  let downloadUrl = null;
  const integer = new Intl.NumberFormat(navigator.language);

  function setState(state) {
    section.dataset.state = state;
    const running = state === "running";
    compute.disabled = running || !chosen;
    cancel.hidden = !running;
    progress.hidden = !running;
    fileInput.disabled = running;
  }

  function clearResult() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    result.hidden = true;
    download.removeAttribute("href");
    summary.textContent = "";
    errorList.replaceChildren();
    problem.textContent = "";
    progressText.textContent = "";
  }

  function choose(file) {
    chosen = file || null;
    clearResult();
    $("chosenFile").textContent = chosen ? chosen.name : "No file chosen";
    setState("idle");
  }

  fileInput.addEventListener("change", () => choose(fileInput.files[0]));
  dropZone.addEventListener("dragover", (event) => {
    event.preventDefault();
    dropZone.classList.add("dragging");
  });
  dropZone.addEventListener("dragleave", () => dropZone.classList.remove("dragging"));
  dropZone.addEventListener("drop", (event) => {
    event.preventDefault();
    dropZone.classList.remove("dragging");
    if (section.dataset.state !== "running" && event.dataTransfer.files.length)
      choose(event.dataTransfer.files[0]);
  });

  function options() {
    const symbols = browserSymbols(navigator.language);  // the calculator's, as the language is now
    return {
      form: Number(section.querySelector("input[name=figureForm]:checked").value),
      delimiter: $("separator").value,
      explain: $("explainColumn").checked,
      keptColumns: $("keepColumns").value,
      taxYear: $("payrollTaxYear").value,
      compareYear: $("payrollCompare").value,
      grouping: symbols.grouping,
      decimal: symbols.decimal,
      currencyDecimals: symbols.currencyDecimals,
    };
  }

  function showProgress({ bytes, total, records }) {
    progress.max = total || 1;
    progress.value = Math.min(bytes, total);
    const percent = total ? Math.floor((100 * bytes) / total) : 0;
    progressText.textContent = `${integer.format(records)} rows done (${percent} % of the file read)`;
  }

  function showDone(done) {
    if (done.message) {
      problem.textContent = done.message;
      setState("failed");
      return;
    }
    downloadUrl = URL.createObjectURL(done.output);
    download.href = downloadUrl;
    download.download = done.outputName;
    download.textContent = `Download ${done.outputName}`;
    const failed = done.failures;
    summary.textContent = done.summary;  // the batch library's words
    for (const { line, message } of done.listed) {
      const item = document.createElement("li");
      item.textContent = `Line ${line}: ${message}`;
      errorList.append(item);
    }
    if (failed > done.listed.length) {
      const item = document.createElement("li");
      item.textContent = `and ${integer.format(failed - done.listed.length)} more, each in its row's Error column`;
      errorList.append(item);
    }
    result.hidden = false;
    progressText.textContent = "Done.";
    setState("done");
  }

  compute.addEventListener("click", () => {
    if (!chosen) return;
    clearResult();
    setState("running");
    progressText.textContent = "Reading…";
    worker = worker || new Worker("payroll-worker.js");
    worker.onmessage = ({ data }) => {
      if (data.type === "progress") return showProgress(data);
      if (data.type === "failed") {
        problem.textContent = data.message;
        return setState("failed");
      }
      showDone(data);
    };
    worker.onerror = (event) => {
      problem.textContent = `The payroll could not be computed: ${event.message}`;
      worker = null;
      setState("failed");
    };
    worker.postMessage({ file: chosen, options: options() });
  });

  cancel.addEventListener("click", () => {
    if (worker) worker.terminate();  // at once; the next run starts a new one
    worker = null;
    clearResult();
    progressText.textContent = "Stopped; nothing was written.";
    setState("cancelled");
  });

  setState("idle");
}

startPayroll();
