// The payment provider in production: Stripe's API with the firm's own secret key. A link sells one
// line at the ticket's amount and closes after its first completed payment.
import type { EtatLien, LienPaiement, Prestataire } from "./prestataire.ts";

export const API_STRIPE = "https://api.stripe.com";

type Fetch = typeof fetch;

interface ReponseStripe {
  statut: number;
  corps: Record<string, unknown>;
}

export function stripe(cle: string, envoyer: Fetch = fetch, api = API_STRIPE): Prestataire {
  async function appeler(methode: "GET" | "POST", chemin: string, champs: Record<string, string> = {}): Promise<ReponseStripe> {
    const formulaire = new URLSearchParams(champs).toString();
    const adresse = methode === "GET" && formulaire ? `${api}${chemin}?${formulaire}` : `${api}${chemin}`;
    const r = await envoyer(adresse, {
      method: methode,
      headers: { authorization: `Bearer ${cle}`, "content-type": "application/x-www-form-urlencoded" },
      body: methode === "POST" ? formulaire : undefined,
    });
    const corps = (await r.json().catch(() => ({}))) as Record<string, unknown>;
    return { statut: r.status, corps };
  }
  const echec = (r: ReponseStripe): Error => {
    const message = (r.corps.error as { message?: unknown } | undefined)?.message;
    return new Error(`Stripe : ${typeof message === "string" ? message : `erreur ${r.statut}`}`);
  };
  const attendre = async (r: Promise<ReponseStripe>) => {
    const reponse = await r;
    if (reponse.statut >= 300) throw echec(reponse);
    return reponse.corps;
  };

  return {
    async creerLien(centimes, libelle): Promise<LienPaiement> {
      const prix = await attendre(
        appeler("POST", "/v1/prices", {
          currency: "eur",
          unit_amount: String(centimes),
          "product_data[name]": libelle,
        }),
      );
      const lien = await attendre(
        appeler("POST", "/v1/payment_links", {
          "line_items[0][price]": String(prix.id),
          "line_items[0][quantity]": "1",
          "restrictions[completed_sessions][limit]": "1",
          "metadata[origine]": "caisse",
        }),
      );
      return { id: String(lien.id), url: String(lien.url) };
    },
    async lireLien(id): Promise<EtatLien | null> {
      const r = await appeler("GET", "/v1/checkout/sessions", { payment_link: id, limit: "10" });
      if (r.statut === 404) return null;
      // A restricted key without the right to read payments.
      if (r.statut === 401 || r.statut === 403) return { paye: false, verifiable: false, reference: "" };
      if (r.statut >= 300) throw echec(r);
      const sessions = Array.isArray(r.corps.data) ? (r.corps.data as Record<string, unknown>[]) : [];
      const payee = sessions.find((s) => s.payment_status === "paid");
      if (!payee) return { paye: false, verifiable: true, reference: "" };
      return { paye: true, verifiable: true, reference: String(payee.payment_intent ?? payee.id) };
    },
    async annulerLien(id) {
      const r = await appeler("POST", `/v1/payment_links/${encodeURIComponent(id)}`, { active: "false" });
      if (r.statut === 404) return null;
      if (r.statut >= 300) throw echec(r);
      return true;
    },
  };
}
