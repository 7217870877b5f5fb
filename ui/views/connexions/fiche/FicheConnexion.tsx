// The dialog of one outside service (mailboxes aside): its state, and the ways an admin connects,
// synchronises or disconnects it through the hosted `connexions` function.
//
// The function's answers this dialog reads (every body carries `action` and `entreprise`):
//   connecter {type, identifiants}          -> { compte, importes?, articles?, avec_cle? }
//   synchroniser {type}                     -> { [type]: number of rows checked | { erreur } | other }
//   deconnecter {type}                      -> nothing read
//   apercu_boutique {lien}                  -> { nom, articles: number | null, lien }
//   config                                  -> { meta: bool, tiktok: bool, redirection?, redirection_tiktok? }
//   configurer_meta {app_id, secret}        -> nothing read
//   meta_debut                              -> { url }, or a failure whose message holds "META_NON_CONFIGURE"
//   configurer_tiktok {client_key, secret}  -> nothing read
//   tiktok_debut                            -> { url }, or a failure whose message holds "TIKTOK_NON_CONFIGURE"
// A refusal or failure is an `erreur` text, thrown by `appelConnexions`.
import { useEffect, useRef, useState } from "react";
import { Badge, Bouton, confirmer, ilYa, Modale, toast, useContexte } from "../../../kit";
import { commandesNatives } from "../../../donnees/commandesNatives";
import type { Connexion } from "../../../donnees/lignes";
import type { ServiceConnexion } from "../catalogue";
import { appelConnexions } from "../donnees";
import { EnteteService } from "../EnteteService";
import { Champs, Etapes } from "./Etapes";
import { ETAPES_IMPACT, FORMULAIRES_CLES, RETOUR_META, RETOUR_TIKTOK, texteSynchro } from "./formulaires";
import { Progression } from "./Progression";
import {
  boutonPret,
  boutonPrincipal,
  identifiants,
  lienDuCompte,
  suite,
  texteAttente,
  texteConnecte,
  type BoutonPrincipal,
  type CleBoutique,
  type Phase,
  type ReponseConnecter,
  type Valeurs,
} from "./regles";
import { SectionApp } from "./SectionApp";
import { SectionBoutique } from "./SectionBoutique";
import { useApercu } from "./useApercu";
import styles from "./fiche.module.css";

interface ReponseConfig {
  meta?: boolean;
  tiktok?: boolean;
  redirection?: string | null;
  redirection_tiktok?: string | null;
}

interface Apps {
  prete: boolean | null;
  retourMeta: string;
  retourTiktok: string;
}

const estApp = (id: string): id is "meta" | "tiktok" => id === "meta" || id === "tiktok";

function EtatService({ service, ligne, sansCle }: { service: ServiceConnexion; ligne: Connexion | undefined; sansCle: boolean }) {
  if (!ligne) {
    return <Badge>{service.dispo === "bientot" ? "Bientôt" : service.dispo === "manuel" ? "À la main" : "Pas branché"}</Badge>;
  }
  if (ligne.etat === "erreur")
    return (
      <>
        <Badge ton="rouge">Erreur</Badge> <span className="ton-rouge">{ligne.erreur || "Problème à vérifier"}</span>
      </>
    );
  const compte = ligne.compte && ligne.compte !== service.nom ? `${ligne.compte} · ` : "";
  return (
    <>
      {sansCle ? <Badge ton="orange">Articles seulement</Badge> : <Badge ton="vert">Branché</Badge>}{" "}
      <span className="doux">
        {compte}
        {ligne.derniere_synchro ? `à jour ${ilYa(ligne.derniere_synchro)}` : "pas encore synchronisé"}
      </span>
    </>
  );
}

export function FicheConnexion({
  service,
  ligne,
  sansCle,
  cleDirecte,
  onFermer,
}: {
  service: ServiceConnexion;
  ligne: Connexion | undefined;
  sansCle: boolean;
  cleDirecte: boolean;
  onFermer: () => void;
}) {
  const { entreprise, admin, aller } = useContexte();
  const firme = entreprise?.nom ?? "";
  const entrepriseId = entreprise?.id ?? "";
  const connecte = Boolean(ligne);
  const boutique = service.id === "shopify";
  const [phase, setPhase] = useState<Phase>({ etat: "saisie" });
  const [echec, setEchec] = useState(false);
  const [cle, setCle] = useState<CleBoutique>(boutique && cleDirecte && connecte ? "jeton" : null);
  const [valeurs, setValeurs] = useState<Valeurs>(() =>
    boutique && cleDirecte && connecte ? { lien: lienDuCompte(ligne?.compte) } : ({} as Valeurs),
  );
  const [apps, setApps] = useState<Apps>({ prete: null, retourMeta: RETOUR_META, retourTiktok: RETOUR_TIKTOK });
  const compteEnCours = useRef<string | null | undefined>(undefined);

  const enSaisie = phase.etat === "saisie" || phase.etat === "erreur";
  const formulaire = FORMULAIRES_CLES[service.id];
  const sectionBoutique = boutique && (!connecte || cle !== null) && enSaisie;
  const apercu = useApercu(entrepriseId, valeurs.lien ?? "", sectionBoutique);

  const app = estApp(service.id) && !connecte;
  useEffect(() => {
    if (!app) return;
    let vivant = true;
    appelConnexions<ReponseConfig>({ action: "config", entreprise: entrepriseId }).then(
      (r) =>
        vivant &&
        setApps({
          prete: Boolean(r?.[service.id as "meta" | "tiktok"]),
          retourMeta: r?.redirection || RETOUR_META,
          retourTiktok: r?.redirection_tiktok || RETOUR_TIKTOK,
        }),
      () => vivant && setApps((a) => ({ ...a, prete: false })),
    );
    return () => {
      vivant = false;
    };
  }, [app, entrepriseId, service.id]);

  // An authorisation finished in the browser reaches the dialog as the row's new account.
  useEffect(() => {
    if (phase.etat !== "cours" || compteEnCours.current === undefined) return;
    if (ligne?.compte && ligne.compte !== compteEnCours.current) setPhase({ etat: "ok", texte: `Connecté : ${ligne.compte}` });
  }, [ligne?.compte, phase.etat]);

  const changer = (c: string, v: string) => setValeurs((avant) => ({ ...avant, [c]: v }));
  const attendre = (texte: string) => {
    compteEnCours.current = ligne?.compte ?? null;
    setPhase({ etat: "cours", texte });
  };
  const echouer = (e: unknown) => {
    setEchec(true);
    setPhase({ etat: "erreur", texte: (e as Error).message });
  };
  const appel = <T,>(action: string, corps: Record<string, unknown> = {}) =>
    appelConnexions<T>({ action, entreprise: entrepriseId, ...corps });

  async function connecter() {
    const envoyes = identifiants(service.id, valeurs, cle);
    attendre(texteAttente(service.id, envoyes));
    try {
      const r = await appel<ReponseConnecter>("connecter", { type: service.id, identifiants: envoyes });
      setPhase({ etat: "ok", texte: texteConnecte(service.id, r ?? {}) });
    } catch (e) {
      echouer(e);
    }
  }

  async function synchroniser() {
    attendre("Synchronisation…");
    try {
      const r = await appel<Record<string, unknown>>("synchroniser", { type: service.id });
      const resultat = r?.[service.id];
      if (resultat && typeof resultat === "object" && typeof (resultat as { erreur?: unknown }).erreur === "string") {
        setPhase({ etat: "erreur", texte: (resultat as { erreur: string }).erreur });
      } else setPhase({ etat: "ok", texte: typeof resultat === "number" ? texteSynchro(resultat) : "À jour." });
    } catch (e) {
      echouer(e);
    }
  }

  async function configurerApp(type: "meta" | "tiktok") {
    attendre(type === "meta" ? "On vérifie l'app auprès de Meta…" : "On vérifie l'app auprès de TikTok…");
    try {
      if (type === "meta") await appel("configurer_meta", { app_id: valeurs.app_id, secret: valeurs.secret });
      else await appel("configurer_tiktok", { client_key: valeurs.tt_cle, secret: valeurs.tt_secret });
      setApps((a) => ({ ...a, prete: true }));
      setPhase({ etat: "saisie" });
      toast(
        type === "meta"
          ? "App Meta enregistrée : il reste à te connecter avec Facebook"
          : "App TikTok enregistrée : il reste à te connecter avec TikTok",
      );
    } catch (e) {
      echouer(e);
    }
  }

  async function debuterApp(type: "meta" | "tiktok") {
    attendre(
      type === "meta"
        ? `Une page Facebook vient de s'ouvrir dans ton navigateur : choisis la page et le compte Instagram de ${firme}, ` +
            `puis « Autoriser ». Cette fenêtre se met à jour toute seule.`
        : `Une page TikTok vient de s'ouvrir dans ton navigateur : connecte le compte TikTok de ${firme} et « Autoriser ` +
            `». Cette fenêtre se met à jour toute seule.`,
    );
    try {
      const { url } = await appel<{ url: string }>(type === "meta" ? "meta_debut" : "tiktok_debut");
      await commandesNatives.systeme.ouvrirUrl(url).catch(() => undefined);
    } catch (e) {
      if ((e as Error).message.includes(type === "meta" ? "META_NON_CONFIGURE" : "TIKTOK_NON_CONFIGURE")) {
        setApps((a) => ({ ...a, prete: false }));
        setPhase({ etat: "saisie" });
      } else echouer(e);
    }
  }

  const lancer = (b: BoutonPrincipal) => {
    if (b.action === "connecter") void connecter();
    else if (b.action === "synchroniser") void synchroniser();
    else if (b.action === "configurer_meta") void configurerApp("meta");
    else if (b.action === "configurer_tiktok") void configurerApp("tiktok");
    else if (b.action === "meta_debut") void debuterApp("meta");
    else void debuterApp("tiktok");
  };

  async function debrancher() {
    if (!(await confirmer(`Débrancher ${service.nom} ? Les chiffres déjà importés restent.`))) return;
    try {
      await appel("deconnecter", { type: service.id });
    } catch (e) {
      toast((e as Error).message);
    }
    onFermer();
  }

  const principal = boutonPrincipal({ service, connecte, cleBoutique: cle, admin, appPrete: apps.prete, echec });
  const pret = principal !== null && phase.etat !== "cours" && boutonPret(principal, service.id, valeurs, cle);
  const soumettre = () => {
    if (principal && pret && admin && principal.action === "connecter") lancer(principal);
  };
  const ensuite = suite(service);

  let pied;
  if (phase.etat === "ok") {
    pied = (
      <>
        <Bouton onClick={onFermer}>Fermer</Bouton>
        <Bouton
          variante="principal"
          onClick={() => {
            onFermer();
            aller(ensuite.page, ensuite.param);
          }}
        >
          {ensuite.libelle}
        </Bouton>
      </>
    );
  } else {
    pied = (
      <>
        {admin && connecte && service.id !== "app_brenmoor" && phase.etat !== "cours" && (
          <Bouton variante="danger" className={styles.aGauche} onClick={() => void debrancher()}>
            Débrancher
          </Bouton>
        )}
        {!admin && !connecte && service.dispo === "oui" && (
          <span className={`doux ${styles.aGauche}`}>Demande à un admin de l'entreprise de le brancher.</span>
        )}
        <Bouton onClick={onFermer}>Fermer</Bouton>
        {principal && (
          <Bouton variante="principal" disabled={!pret} onClick={() => lancer(principal)}>
            {principal.libelle}
          </Bouton>
        )}
      </>
    );
  }

  const large = estApp(service.id) || (boutique && cle !== null);
  return (
    <Modale titre={service.nom} onFermer={onFermer} pied={pied} large={large}>
      <EnteteService service={service} etat={<EtatService service={service} ligne={ligne} sansCle={boutique && sansCle} />} />
      {service.note && <p className={styles.note}>{service.note}</p>}
      <Progression phase={phase} />
      {enSaisie && (
        <div
          className={styles.formulaire}
          onKeyDown={(e) => {
            if (e.key === "Enter" && e.target instanceof HTMLInputElement && e.target.type !== "checkbox") {
              e.preventDefault();
              soumettre();
            }
          }}
        >
          {sectionBoutique && (
            <SectionBoutique valeurs={valeurs} onChange={changer} cle={cle} onCle={setCle} apercu={apercu} connectee={connecte} />
          )}
          {boutique && connecte && cle === null && (
            <button
              type="button"
              className={styles.lien}
              onClick={() => {
                setCle("jeton");
                changer("lien", lienDuCompte(ligne?.compte));
              }}
            >
              Ajouter la clé pour les commandes et les clients
            </button>
          )}
          {service.id === "impact" && !connecte && (
            <>
              <Etapes titre="Récupérer tes identifiants Impact" etapes={ETAPES_IMPACT} />
              <Champs
                valeurs={valeurs}
                onChange={changer}
                premierActif
                champs={[
                  { cle: "sid", label: "Account SID" },
                  { cle: "jeton", label: "Auth Token", secret: true },
                ]}
              />
            </>
          )}
          {formulaire && !connecte && (
            <>
              <Etapes
                titre={formulaire.titre}
                etapes={formulaire.etapes}
                bouton={{ libelle: formulaire.lien, adresse: formulaire.adresse }}
              />
              <Champs champs={formulaire.champs} valeurs={valeurs} onChange={changer} premierActif />
            </>
          )}
          {estApp(service.id) && !connecte && (
            <SectionApp
              type={service.id}
              prete={apps.prete}
              retour={service.id === "meta" ? apps.retourMeta : apps.retourTiktok}
              firme={firme}
              valeurs={valeurs}
              onChange={changer}
            />
          )}
        </div>
      )}
      {formulaire?.note && !connecte && phase.etat !== "cours" && <p className={styles.note}>{formulaire.note}</p>}
    </Modale>
  );
}
