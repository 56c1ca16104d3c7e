// Computes a whole payroll off the page's thread with the batch library compiled to WebAssembly:
// the file is read in the pieces the browser gives (a workbook whole, as a zip must be), and
// every byte the library writes goes at once into a file of the origin's private file system,
// so that neither the input nor the output is held in memory. Nothing leaves the device.
//   in:  { file, options: { form, delimiter, explain, taxYear, compareYear, grouping, decimal,
//        currencyDecimals } }
//   out: { type: "progress", bytes, total, records } ... then { type: "done", message,
//        outputName, computed, failures, listed, summary, output }, output being
//        the file written where message is empty; or { type: "failed", message } where the
//        file could not be read at all.
"use strict";
importScripts("nvcalc-batch.js");

const kOutputPrefix = "payroll-output-";
const kProgressEveryMs = 100;
const kSlice = 1 << 16;
const kReadAtOnce = 1 << 20;
const kWritten = 0;  // what writeOutput tells the library
const kStorageFull = 1;
const kNotWritten = 2;

let modulePromise = null;

// Where written bytes go: a file of the origin's private file system, written synchronously, or
// (where the browser has none) parts of a Blob.
async function openOutput() {
  const storage = navigator.storage;
  if (storage && storage.getDirectory) {
    try {
      const root = await storage.getDirectory();
      const earlier = [];  // what earlier or cancelled runs left, removed while this one runs
      for await (const name of root.keys()) if (name.startsWith(kOutputPrefix)) earlier.push(name);
      for (const name of earlier) root.removeEntry(name).catch(() => {});
      const name = kOutputPrefix + Date.now() + "-" + Math.random().toString(36).slice(2);
      const handle = await root.getFileHandle(name, { create: true });
      if (handle.createSyncAccessHandle) {
        const access = await handle.createSyncAccessHandle();
        let at = 0;
        return {
          write(bytes) {
            const written = access.write(bytes, { at });
            at += written;
            if (written !== bytes.length) throw new DOMException("short write", "QuotaExceededError");
          },
          async close() {
            access.flush();
            access.close();
            return handle.getFile();
          },
        };
      }
    } catch (error) {
      // no private file system here (a private window, say): the Blob instead
    }
  }
  const parts = [];
  return {
    write(bytes) { parts.push(bytes.slice()); },
    async close() { return new Blob(parts); },
  };
}

// Copies bytes into the module's memory for a call, and frees them after it.
function withBytes(Module, bytes, call) {
  const address = Module._malloc(Math.max(bytes.length, 1));
  try {
    Module.HEAPU8.set(bytes, address);
    return call(address, bytes.length);
  } finally {
    Module._free(address);
  }
}

onmessage = async ({ data }) => {
  const { file, options } = data;
  let lastProgress = 0;
  let bytesRead = 0;
  let payroll = null;
  try {
    modulePromise = modulePromise || NVCalcBatchModule();
    const Module = await modulePromise;
    const { WebPayroll } = Module;
    const yearError = WebPayroll.taxYearError(options.taxYear) ||
                      WebPayroll.taxYearError(options.compareYear);
    if (yearError) {
      postMessage({ type: "failed", message: yearError });
      return;
    }
    const start = new Uint8Array(await file.slice(0, 8).arrayBuffer());
    const workbook = withBytes(Module, start, (at, size) => WebPayroll.isWorkbook(file.name, at, size));
    const outputName = WebPayroll.outputNameFor(file.name, workbook);
    if (withBytes(Module, start, (at, size) => WebPayroll.looksLikeLegacyWorkbook(at, size))) {
      postMessage({ type: "done", message: WebPayroll.legacyWorkbookMessage(file.name) });
      return;
    }
    const output = await openOutput();
    Module.writeOutput = (bytes) => {
      try {
        output.write(bytes);
        return kWritten;
      } catch (error) {
        return error && error.name === "QuotaExceededError" ? kStorageFull : kNotWritten;
      }
    };
    Module.progress = (records) => {
      const now = performance.now();
      if (now - lastProgress < kProgressEveryMs) return;
      lastProgress = now;
      postMessage({ type: "progress", bytes: bytesRead, total: file.size, records });
    };
    payroll = new WebPayroll(options.form, options.delimiter, options.explain, options.taxYear,
                             options.compareYear, options.grouping, options.decimal, options.currencyDecimals,
                             workbook, outputName, options.keptColumns);
    if (workbook) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      bytesRead = bytes.length;
      withBytes(Module, bytes, (at, size) => payroll.runWorkbook(at, size, file.name));
    } else {
      payroll.begin(file.name);
      const stream = file.stream();
      // Read into one buffer of ours, over and over, where the browser lets us: the pieces it
      // would hand over otherwise are each a new buffer, which the garbage collector frees late.
      let own = null;
      let reader;
      try {
        reader = stream.getReader({ mode: "byob" });
        own = new ArrayBuffer(kReadAtOnce);
      } catch (error) {
        reader = stream.getReader();
      }
      let room = 0;
      let address = 0;
      try {
        let more = true;
        while (more) {
          const { done, value } = await (own ? reader.read(new Uint8Array(own)) : reader.read());
          if (done) break;
          if (own) own = value.buffer;
          if (value.length > room) {
            if (address) Module._free(address);
            room = value.length;
            address = Module._malloc(room);
          }
          Module.HEAPU8.set(value, address);
          // the browser's pieces can be megabytes: fed in slices, progress moves evenly
          for (let at = 0; more && at < value.length; at += kSlice) {
            const size = Math.min(kSlice, value.length - at);
            more = payroll.feed(address + at, size);
            bytesRead += size;
            Module.progress(payroll.records());
          }
        }
        if (!more) reader.cancel();
      } finally {
        if (address) Module._free(address);
      }
    }
    const message = payroll.finish();
    const written = await output.close();
    postMessage({
      type: "done",
      message,
      outputName,
      computed: payroll.computed(),
      failures: payroll.failures(),
      listed: payroll.listedFailures(),
      summary: payroll.summary(),
      output: message ? null : written,
    });
  } catch (error) {
    postMessage({ type: "failed", message: `${file.name}: cannot be read: ${error && error.message || error}` });
  } finally {
    if (payroll) payroll.delete();
  }
};
