// The register's payment links in production: what the `caisse` function sends to Stripe's API and
// how it reads the answers, against a local HTTP server that answers as Stripe's API does.
import { createServer, type IncomingMessage, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { stripe } from "../fonctions/caisse/stripe.ts";

interface Recu {
  methode: string;
  chemin: string;
  cle: string;
  champs: Record<string, string>;
}

let serveur: Server;
let api = "";
let recus: Recu[] = [];
let reponses: Record<string, [number, unknown]> = {};

const lireCorps = (r: IncomingMessage) =>
  new Promise<string>((ok) => {
    let t = "";
    r.on("data", (c: Buffer) => (t += c.toString()));
    r.on("end", () => ok(t));
  });

beforeAll(async () => {
  serveur = createServer(async (req, res) => {
    const adresse = new URL(req.url ?? "/", "http://x");
    const corps = await lireCorps(req);
    const champs = Object.fromEntries(new URLSearchParams(req.method === "GET" ? adresse.search : corps));
    recus.push({ methode: req.method ?? "", chemin: adresse.pathname, cle: req.headers.authorization ?? "", champs });
    const [statut, reponse] = reponses[`${req.method} ${adresse.pathname}`] ?? [404, { error: { message: "No such object" } }];
    res.writeHead(statut, { "content-type": "application/json" }).end(JSON.stringify(reponse));
  });
  await new Promise<void>((ok) => serveur.listen(0, "127.0.0.1", ok));
  api = `http://127.0.0.1:${(serveur.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((ok) => serveur.close(() => ok())));
beforeEach(() => {
  recus = [];
  reponses = {};
});

describe("Stripe payment links", () => {
  it("makes a price of the ticket's amount, then a link that closes after one payment", async () => {
    reponses = {
      "POST /v1/prices": [200, { id: "price_1" }],
      "POST /v1/payment_links": [200, { id: "plink_1", url: "https://buy.stripe.com/test_1" }],
    };
    expect(await stripe("sk_test_cle", fetch, api).creerLien(1230, "Pelvarin · 12,30 €")).toEqual({
      id: "plink_1",
      url: "https://buy.stripe.com/test_1",
    });
    expect(recus).toEqual([
      {
        methode: "POST",
        chemin: "/v1/prices",
        cle: "Bearer sk_test_cle",
        champs: { currency: "eur", unit_amount: "1230", "product_data[name]": "Pelvarin · 12,30 €" },
      },
      {
        methode: "POST",
        chemin: "/v1/payment_links",
        cle: "Bearer sk_test_cle",
        champs: {
          "line_items[0][price]": "price_1",
          "line_items[0][quantity]": "1",
          "restrictions[completed_sessions][limit]": "1",
          "metadata[origine]": "caisse",
        },
      },
    ]);
  });

  it.each([
    ["no session yet", [200, { data: [] }], { paye: false, verifiable: true, reference: "" }],
    ["an open session", [200, { data: [{ id: "cs_1", payment_status: "unpaid" }] }], { paye: false, verifiable: true, reference: "" }],
    [
      "a paid session",
      [200, { data: [{ id: "cs_2", payment_status: "paid", payment_intent: "pi_9" }] }],
      { paye: true, verifiable: true, reference: "pi_9" },
    ],
    [
      "a paid session without a payment",
      [200, { data: [{ id: "cs_3", payment_status: "paid", payment_intent: null }] }],
      { paye: true, verifiable: true, reference: "cs_3" },
    ],
    [
      "a key that may not read sessions",
      [403, { error: { message: "The provided key does not have the required permissions" } }],
      { paye: false, verifiable: false, reference: "" },
    ],
  ] as const)("reads a link with %s", async (_, reponse, attendu) => {
    reponses = { "GET /v1/checkout/sessions": reponse as [number, unknown] };
    expect(await stripe("rk_cle", fetch, api).lireLien("plink_1")).toEqual(attendu);
    expect(recus[0]).toMatchObject({ methode: "GET", champs: { payment_link: "plink_1", limit: "10" } });
  });

  it("deactivates a link, and gives Stripe's own message when it refuses", async () => {
    reponses = { "POST /v1/payment_links/plink_1": [200, { id: "plink_1", active: false }] };
    expect(await stripe("sk", fetch, api).annulerLien("plink_1")).toBe(true);
    expect(recus[0].champs).toEqual({ active: "false" });
    expect(await stripe("sk", fetch, api).annulerLien("plink_autre")).toBeNull();
    reponses = { "POST /v1/prices": [400, { error: { message: "Amount must be at least 50 cents" } }] };
    await expect(stripe("sk", fetch, api).creerLien(10, "x")).rejects.toThrow("Stripe : Amount must be at least 50 cents");
  });
});
