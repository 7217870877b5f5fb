// The maker's app server, which counts the subscribers of its paid subscription. The
// `brenmoor_live` action asks it through this one shape; the local stand-in answers from the
// simulation below, and a deployment hands the real reader (with its key read on the server) to
// `traiter`.

export interface AbonnesAppli {
  payants: number;
  mensuels: number;
  annuels: number;
  nouveaux_30j: number;
  annuels_30j: number;
  resilies: number;
  essais: number;
  offerts: number;
  mensuel_net: number;
}

export interface ServeurAppli {
  abonnes(maintenant: Date): Promise<AbonnesAppli>;
}

/** Figures of a small app that grows a little each month since its launch at the start of 2026. */
export const appliSimulee: ServeurAppli = {
  async abonnes(maintenant) {
    const mois = Math.max(0, (maintenant.getUTCFullYear() - 2026) * 12 + maintenant.getUTCMonth());
    const mensuels = 180 + mois * 11;
    const annuels = 64 + mois * 4;
    return {
      payants: mensuels + annuels,
      mensuels,
      annuels,
      nouveaux_30j: 38 + (mois % 4) * 3,
      annuels_30j: 9 + (mois % 3),
      resilies: 14 + (mois % 5),
      essais: 620 + mois * 35,
      offerts: 12,
      mensuel_net: Math.round(mensuels * 3.49 * 100) / 100,
    };
  },
};
