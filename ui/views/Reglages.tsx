// The settings page: the firm's identity, look and activities, its invoicing details and its menu's
// modules (admins only), the user's own account, and what concerns this computer. The firm is edited
// on a copy saved with one button; modules and the profile are saved at once.
import { useEffect, useMemo, useState } from "react";
import { agirAvecToast, Bouton, Onglets, Page, toast, useAction, useContexte, type Entreprise, type Profil } from "../kit";
import type { CatalogueModules } from "./partages/modules";
import { enregistrerEntreprise, envoyerLogo } from "./reglages/ecritures";
import { OngletApp } from "./reglages/OngletApp";
import { OngletCompte } from "./reglages/OngletCompte";
import { OngletEntreprise, type ComposantLogo } from "./reglages/OngletEntreprise";
import { OngletFactures } from "./reglages/OngletFactures";
import { OngletModules } from "./reglages/OngletModules";
import {
  champsAEnregistrer,
  copieModifiee,
  ongletInitial,
  ongletPermis,
  ongletsVisibles,
  refusCopie,
  refusSiretTape,
  type IdOnglet,
} from "./reglages/regles";
import type { ComposantTexteLegal } from "./reglages/SupprimerCompte";
import styles from "./reglages/reglages.module.css";

/** What the main screen hands the page of its own: the module catalogue, the firm's logo and the legal texts. */
export interface OutilsReglages {
  catalogue: CatalogueModules;
  LogoEntreprise: ComposantLogo;
  TexteLegal: ComposantTexteLegal;
  /** The tab asked for by another page, read once on opening. */
  ongletDemande: () => string | null;
  evenementOnglet: string;
}

export default function Reglages({
  onEntrepriseModifiee,
  onProfilModifie,
  outils,
}: {
  onEntrepriseModifiee: (e: Entreprise) => void;
  onProfilModifie: (p: Profil) => void;
  outils: OutilsReglages;
}) {
  const { entreprise, admin, rechargerEntreprises } = useContexte();
  const [onglet, setOnglet] = useState<IdOnglet>(() => ongletInitial(admin, outils.ongletDemande()));
  const [copie, setCopie] = useState<Entreprise | null>(entreprise);
  const [sauvee, setSauvee] = useState<Entreprise | null>(entreprise);
  const { enCours: enregistrement, agir } = useAction();
  const depart = useMemo(() => outils.catalogue.actifs(entreprise), [outils.catalogue, entreprise]);

  useEffect(() => {
    const surDemande = (e: Event) => {
      const id = (e as CustomEvent<unknown>).detail;
      if (ongletPermis(admin, id)) setOnglet(id);
    };
    window.addEventListener(outils.evenementOnglet, surDemande);
    return () => window.removeEventListener(outils.evenementOnglet, surDemande);
  }, [admin, outils.evenementOnglet]);

  useEffect(() => {
    if (!ongletPermis(admin, onglet)) setOnglet(ongletInitial(admin, null));
  }, [admin, onglet]);

  if (!entreprise || !copie) return null;
  const modifiee = copieModifiee(copie, sauvee);
  const changer = (patch: Partial<Entreprise>) => setCopie((c) => (c ? { ...c, ...patch } : c));

  const enregistrer = async () => {
    const refus = refusCopie(copie, sauvee);
    if (refus) {
      toast(refus);
      return;
    }
    await agir(async () => {
      await enregistrerEntreprise(copie);
      onEntrepriseModifiee({ ...entreprise, ...champsAEnregistrer(copie) } as Entreprise);
      await rechargerEntreprises();
      setSauvee(copie);
    }, "Entreprise enregistrée");
  };

  const logo = async (sombre: boolean) => {
    await agirAvecToast(async () => {
      const chemin = await envoyerLogo(entreprise.id, sombre);
      if (chemin === null) return;
      changer(sombre ? { logo_sombre_url: chemin } : { logo_url: chemin });
      toast("Logo envoyé : pense à enregistrer");
    });
  };

  const pied = (
    <div className={styles.pied}>
      {modifiee && <span className={styles.nonEnregistre}>Modifications pas encore enregistrées</span>}
      <Bouton variante="principal" disabled={enregistrement} onClick={() => void enregistrer()}>
        Enregistrer
      </Bouton>
    </div>
  );

  return (
    <Page titre="Réglages" classe={styles.page}>
      <Onglets
        valeur={onglet}
        options={ongletsVisibles(admin).map((o) => ({ id: o.id, nom: o.nom }))}
        onChange={(id) => setOnglet(id as IdOnglet)}
      />
      <div className={styles.contenu}>
        {onglet === "entreprise" && (
          <>
            <OngletEntreprise copie={copie} changer={changer} envoyerLogo={(sombre) => void logo(sombre)} Logo={outils.LogoEntreprise} />
            {pied}
          </>
        )}
        {onglet === "factures" && (
          <>
            <OngletFactures copie={copie} changer={changer} refusSiret={refusSiretTape(copie, sauvee)} />
            {pied}
          </>
        )}
        {onglet === "modules" && (
          <OngletModules entreprise={entreprise.id} depart={depart} catalogue={outils.catalogue.modules} recharger={rechargerEntreprises} />
        )}
        {onglet === "compte" && <OngletCompte onProfilModifie={onProfilModifie} TexteLegal={outils.TexteLegal} />}
        {onglet === "app" && <OngletApp />}
      </div>
    </Page>
  );
}
