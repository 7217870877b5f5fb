// The PDF scan goes to a worker of its own: the page posts the bytes and waits for its answer. The
// worker is played here by a fake that runs the scan when the bytes are posted.
import { afterEach, expect, test, vi } from "vitest";
import { pdfFactice } from "../../tests/pdfFactice";
import { lireFactureRecue } from ".";
import { xmlDansPdf } from "./pdf";

interface FilFactice {
  adresse: string;
  options: WorkerOptions | undefined;
  recu: unknown[];
  termine: boolean;
}

function installerWorker(echoue = false): FilFactice[] {
  const fils: FilFactice[] = [];
  vi.stubGlobal("Worker", function Worker(this: Record<string, unknown>, adresse: URL, options?: WorkerOptions) {
    const fil: FilFactice = { adresse: String(adresse), options, recu: [], termine: false };
    fils.push(fil);
    this.postMessage = (octets: Uint8Array) => {
      fil.recu.push(octets);
      if (echoue) setTimeout(() => (this.onerror as (e: { message: string }) => void)({ message: "Le fil de lecture s'est arrêté." }));
      else void xmlDansPdf(octets).then((trouve) => (this.onmessage as (e: { data: unknown }) => void)({ data: { trouve } }));
    };
    this.terminate = () => {
      fil.termine = true;
    };
  });
  return fils;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

const CII =
  `<?xml version="1.0"?><rsm:CrossIndustryInvoice ` +
  `xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100" ` +
  `xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">` +
  `<rsm:ExchangedDocument><ram:ID>W-1</ram:ID></rsm:ExchangedDocument></rsm:CrossIndustryInvoice>`;

test("un PDF est lu dans un fil à part, qui est arrêté une fois sa réponse donnée", async () => {
  const fils = installerWorker();
  const pdf = pdfFactice([{ entrees: "/Type /EmbeddedFile", donnees: CII }]);
  const lu = await lireFactureRecue("recue.pdf", pdf, "application/pdf");
  expect(lu).toMatchObject({ format: "facturx", numero: "W-1" });
  expect(fils).toEqual([
    { adresse: expect.stringMatching(/\/pdf\.worker\.ts\b/), options: { type: "module" }, recu: [pdf], termine: true },
  ]);
});

test("un fil qui s'arrête en route donne une facture sans données, et il est arrêté", async () => {
  const fils = installerWorker(true);
  const lu = await lireFactureRecue("recue.pdf", pdfFactice([{ entrees: "/Type /EmbeddedFile", donnees: CII }]));
  expect(lu).toMatchObject({ format: "pdf", lu_auto: false, numero: "" });
  expect(fils.map((f) => f.termine)).toEqual([true]);
});

test("un XML seul est lu sans fil", async () => {
  const fils = installerWorker();
  expect(await lireFactureRecue("recue.xml", new TextEncoder().encode(CII))).toMatchObject({ numero: "W-1" });
  expect(fils).toEqual([]);
});
