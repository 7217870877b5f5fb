// What the `caisse` function asks of the payment provider, whoever answers: Stripe itself, or the
// local simulation of the stand-in.

export interface LienPaiement {
  id: string;
  url: string;
}

export interface EtatLien {
  paye: boolean;
  /** false when the firm's key cannot read the link's payments. */
  verifiable: boolean;
  /** The payment's reference once paid, else empty. */
  reference: string;
}

/** The provider for one firm. `lireLien` and `annulerLien` give null for a link the firm does not have. */
export interface Prestataire {
  creerLien(centimes: number, libelle: string): Promise<LienPaiement>;
  lireLien(id: string): Promise<EtatLien | null>;
  annulerLien(id: string): Promise<true | null>;
}
