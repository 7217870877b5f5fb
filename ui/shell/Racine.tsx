// The root: which screen fills the window, and the session, profile, firms and members it keeps.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Session } from "@supabase/supabase-js";
import { base, commandesNatives, type StatutMoteur } from "../donnees";
import { appliquerTheme, CONTEXTE_VIDE, Toasts, type Contexte, type Entreprise, type Membre, type Profil } from "../kit";
import { CarteCompte } from "./CarteCompte";
import { chargerMembres, chargerProfil, lireEntreprises } from "./chargement";
import { ChoixEntreprise } from "./ChoixEntreprise";
import { EcranOuverture } from "./EcranOuverture";
import { BandeauMiseAJour } from "./principal/BandeauMiseAJour";
import { EspaceTravail } from "./principal/EspaceTravail";
import { Presentation } from "./Presentation";
import { ecrireStockage, lireStockage } from "../plateforme/stockageLocal";
import { CLE_DERNIERE_ENTREPRISE, presentationVue } from "./stockageLocal";

export type EcranRacine = "ouverture" | "bienvenue" | "compte" | "profils" | "ostrel";

export const DUREE_OUVERTURE_MS = 2600;
const MOTEUR_INCONNU: StatutMoteur = { installe: false, connecte: false, compte: null, methode: null };

export default function Racine() {
  const [ecran, setEcran] = useState<EcranRacine>("ouverture");
  const [session, setSession] = useState<Session | null>(null);
  const [profil, setProfil] = useState<Profil | null>(null);
  const [entreprises, setEntreprises] = useState<Entreprise[]>([]);
  const [entreprise, setEntreprise] = useState<Entreprise | null>(null);
  const [membres, setMembres] = useState<Membre[]>([]);
  const [claude, setClaude] = useState<StatutMoteur>(MOTEUR_INCONNU);
  const retour = useRef<EcranRacine | null>(null);

  const chargerEntreprises = useCallback(async () => {
    const liste = await lireEntreprises();
    setEntreprises(liste);
    setEntreprise((ouverte) => (ouverte ? (liste.find((e) => e.id === ouverte.id) ?? ouverte) : ouverte));
    return liste;
  }, []);

  const ouvrirEntreprise = useCallback(async (firme: Entreprise) => {
    appliquerTheme(firme);
    setEntreprise(firme);
    ecrireStockage(CLE_DERNIERE_ENTREPRISE, firme.id);
    setMembres(await chargerMembres(firme.id));
    setEcran("ostrel");
  }, []);

  const entrerAvecSession = useCallback(
    async (s: Session) => {
      setSession(s);
      setProfil(await chargerProfil(s.user.id));
      const liste = await chargerEntreprises();
      const derniere = liste.find((e) => e.id === lireStockage(CLE_DERNIERE_ENTREPRISE));
      if (derniere) await ouvrirEntreprise(derniere);
      else setEcran("profils");
    },
    [chargerEntreprises, ouvrirEntreprise],
  );

  const verifierSession = useCallback(async () => {
    const { data } = await base.auth.getSession();
    if (data.session) await entrerAvecSession(data.session);
    else setEcran("compte");
  }, [entrerAvecSession]);

  const revoirPresentation = useCallback(() => {
    retour.current = ecran;
    setEcran("bienvenue");
  }, [ecran]);

  const finPresentation = useCallback(() => {
    const precedent = retour.current;
    retour.current = null;
    if (precedent) setEcran(precedent);
    else void verifierSession();
  }, [verifierSession]);

  useEffect(() => {
    appliquerTheme(null);
    const { data } = base.auth.onAuthStateChange((evenement, s) => {
      if (evenement === "SIGNED_OUT") {
        setSession(null);
        setEcran("compte");
      } else if (s) setSession(s);
    });
    const minuteur = setTimeout(() => {
      commandesNatives.claudeStatut().then(setClaude, () => {});
      if (!presentationVue()) setEcran("bienvenue");
      else void verifierSession();
    }, DUREE_OUVERTURE_MS);
    return () => {
      clearTimeout(minuteur);
      data.subscription.unsubscribe();
    };
  }, [verifierSession]);

  const entrepriseId = entreprise?.id;
  useEffect(() => {
    if (!entrepriseId) return;
    let actif = true;
    const relire = () => void chargerMembres(entrepriseId).then((liste) => actif && setMembres(liste));
    const canal = base
      .channel(`membres-${entrepriseId}`)
      .on("postgres_changes", { event: "*", schema: "public", table: "membres", filter: `entreprise_id=eq.${entrepriseId}` }, relire)
      .subscribe();
    const surTable = (e: Event) => {
      if ((e as CustomEvent).detail === "membres") relire();
    };
    window.addEventListener("brenmoor-table", surTable);
    return () => {
      actif = false;
      window.removeEventListener("brenmoor-table", surTable);
      void base.removeChannel(canal);
    };
  }, [entrepriseId]);

  const deconnexion = useCallback(async () => {
    await base.auth.signOut();
  }, []);

  const ctx = useMemo<Contexte>(
    () => ({
      ...CONTEXTE_VIDE,
      session,
      profil,
      entreprise,
      entreprises,
      membres,
      admin: membres.some((m) => m.user_id === session?.user.id && m.role === "admin"),
      claude,
      setClaude,
      changerEntreprise: () => {
        appliquerTheme(null);
        setEcran("profils");
      },
      rechargerEntreprises: async () => {
        await chargerEntreprises();
      },
      deconnexion,
    }),
    [session, profil, entreprise, entreprises, membres, claude, chargerEntreprises, deconnexion],
  );

  const choix = (
    <ChoixEntreprise
      profil={profil}
      entreprises={entreprises}
      onChoisir={(e) => void ouvrirEntreprise(e)}
      recharger={chargerEntreprises}
      onDeconnexion={() => void deconnexion()}
      onRevoir={revoirPresentation}
    />
  );

  let contenu;
  if (ecran === "ouverture") contenu = <EcranOuverture />;
  else if (ecran === "bienvenue") contenu = <Presentation onFini={finPresentation} />;
  else if (ecran === "compte") contenu = <CarteCompte onConnecte={(s) => void entrerAvecSession(s)} onRevoir={revoirPresentation} />;
  else if (ecran === "ostrel" && session && profil && entreprise) {
    contenu = (
      <EspaceTravail
        key={entreprise.id}
        ctx={ctx}
        onEntrepriseModifiee={(e) => {
          setEntreprise(e);
          appliquerTheme(e);
        }}
        onProfilModifie={setProfil}
      />
    );
  } else contenu = choix;

  return (
    <>
      <BandeauMiseAJour />
      {contenu}
      <Toasts />
    </>
  );
}
