// Online payment links. The actions ask a payment provider for a link through this one shape; the
// local stand-in answers from the simulation below, and a deployment hands its own provider (the
// real call, with its secret read on the server) to `traiter` in its place.

export interface FacturePayable {
  id: string;
  numero: string | null;
  total_ttc: number | string | null;
}

export interface FournisseurPaiement {
  /** A new link paying the invoice's total, with the provider's id for it. */
  creerLien(facture: FacturePayable): Promise<{ url: string; id: string }>;
}

/** Links of a provider that does not exist outside this machine: nothing leaves it. */
export const paiementSimule: FournisseurPaiement = {
  async creerLien() {
    const id = `lien_${crypto.randomUUID().replaceAll("-", "")}`;
    return { url: `https://paiement.vestrio.test/${id}`, id };
  },
};
