// The firm choice: open one of the user's firms, create one, or ask to join one with an access code.
import { useEffect, useReducer, useState, type FormEvent } from "react";
import { base } from "../donnees";
import { Avatar, Bouton, Champ, toast, type Entreprise, type Mode, type Profil } from "../kit";
import { CarteDemande } from "./CarteDemande";
import { CarteEntreprise } from "./CarteEntreprise";
import { codeSaisi, codeValide, messageErreurAdhesion } from "./codeAcces";
import { COULEURS_MARQUE, chargeCreation, creerEntreprise } from "./creationEntreprise";
import { demandesVues, marquerDemandeVue, retenirNomDemande, useMesDemandes, type Demande } from "./demandes";
import { LogoAppli, SymboleAppli } from "./identite";

export interface ProprietesChoix {
  profil: Profil | null;
  entreprises: Entreprise[];
  onChoisir: (e: Entreprise) => void;
  recharger: () => Promise<Entreprise[]>;
  onDeconnexion: () => void;
  onRevoir: () => void;
}

type Vue = "choix" | "rejoindre" | "creer" | "demande";

function Retour({ onClick }: { onClick: () => void }) {
  return <Bouton variante="discret" icone="gauche" onClick={onClick}>Retour</Bouton>;
}

export function ChoixEntreprise({ profil, entreprises, onChoisir, recharger, onDeconnexion, onRevoir }: ProprietesChoix) {
  const { liste, lire } = useMesDemandes(profil?.id);
  const [vue, setVue] = useState<Vue>("choix");
  const [, redessiner] = useReducer((n: number) => n + 1, 0);
  const [courante, setCourante] = useState<{ id: string; nom: string } | null>(null);

  const vues = demandesVues();
  const enAttente = liste.filter((d) => d.statut === "en_attente");
  const repondues = liste.filter((d) => (d.statut === "acceptee" || d.statut === "refusee") && !(d.id in vues));
  const accepteesIds = repondues.filter((d) => d.statut === "acceptee").map((d) => d.id).join(",");

  useEffect(() => {
    if (accepteesIds) void recharger();
  }, [accepteesIds, recharger]);

  const voir = (id: string) => {
    marquerDemandeVue(id);
    redessiner();
  };

  const entrer = async (d: Demande) => {
    voir(d.id);
    const firmes = await recharger();
    const firme = firmes.find((e) => e.id === d.entreprise_id);
    if (firme) onChoisir(firme);
    else await lire();
  };

  const annuler = async (d: Demande) => {
    const { error } = await base.rpc("annuler_demande", { d: d.id });
    if (error) {
      toast(error.message);
      return;
    }
    voir(d.id);
    await lire();
    if (courante?.id === d.id) setVue("choix");
    toast("Demande annulée");
  };

  const choisir = (e: Entreprise) => {
    repondues.filter((d) => d.statut === "acceptee" && d.entreprise_id === e.id).forEach((d) => marquerDemandeVue(d.id));
    onChoisir(e);
  };

  const nomProfil = profil?.nom || profil?.email || "";
  return (
    <div className="choix-entreprise">
      <header className="choix-tete">
        <LogoAppli hauteur={30} />
        <span className="choix-moi">
          <Avatar nom={nomProfil} couleur={profil?.couleur || "#E2263B"} taille={26} />
          <span>{nomProfil}</span>
          <Bouton variante="discret" onClick={onDeconnexion}>Se déconnecter</Bouton>
        </span>
      </header>
      <main className="choix-centre">
        {vue === "choix" && (
          <VueChoix
            profil={profil}
            entreprises={entreprises}
            repondues={repondues}
            enAttente={enAttente}
            onEntrer={entrer}
            onOublier={(d) => voir(d.id)}
            onAnnuler={annuler}
            onChoisir={choisir}
            onVue={setVue}
          />
        )}
        {vue === "rejoindre" && (
          <VueRejoindre
            onRetour={() => setVue("choix")}
            onDejaMembre={async (nom) => {
              const firmes = await recharger();
              toast(`Tu fais déjà partie de ${nom ?? "cette entreprise"}`);
              setVue("choix");
              const firme = firmes.find((e) => e.nom === nom);
              if (firme) onChoisir(firme);
            }}
            onEnvoyee={(id, nom) => {
              retenirNomDemande(id, nom ?? "");
              setCourante({ id, nom: nom || "l'entreprise" });
              setVue("demande");
              void lire();
            }}
          />
        )}
        {vue === "creer" && <VueCreer entreprises={entreprises} recharger={recharger} onChoisir={onChoisir} onRetour={() => setVue("choix")} />}
        {vue === "demande" && courante && (
          <VueDemande
            courante={courante}
            d={liste.find((d) => d.id === courante.id)}
            autres={enAttente.filter((d) => d.id !== courante.id)}
            onEntrer={entrer}
            onAnnuler={annuler}
            onRetour={(d) => {
              if (d && d.statut !== "en_attente") marquerDemandeVue(d.id);
              setVue("choix");
            }}
          />
        )}
      </main>
      <footer className="choix-pied">
        <Bouton variante="discret" onClick={onRevoir}>Revoir la présentation</Bouton>
      </footer>
    </div>
  );
}

function VueChoix(p: {
  profil: Profil | null;
  entreprises: Entreprise[];
  repondues: Demande[];
  enAttente: Demande[];
  onEntrer: (d: Demande) => void;
  onOublier: (d: Demande) => void;
  onAnnuler: (d: Demande) => void;
  onChoisir: (e: Entreprise) => void;
  onVue: (v: Vue) => void;
}) {
  const prenom = p.profil?.nom?.trim().split(/\s+/)[0];
  const aDesFirmes = p.entreprises.length > 0;
  const colonnes = Math.min(4, Math.max(3, p.entreprises.length));
  return (
    <>
      <h1>{prenom ? `Salut ${prenom}` : "Salut"}</h1>
      <p className="doux">{aDesFirmes ? "Choisis une entreprise, crée la tienne ou rejoins une équipe." : "Pour commencer, crée ton entreprise ou rejoins ton équipe."}</p>
      {(p.repondues.length > 0 || p.enAttente.length > 0) && (
        <section className="choix-section">
          <h2>Mes demandes</h2>
          {p.repondues.map((d) => <CarteDemande key={d.id} d={d} onEntrer={() => p.onEntrer(d)} onOublier={() => p.onOublier(d)} />)}
          {p.enAttente.map((d) => <CarteDemande key={d.id} d={d} onAnnuler={() => p.onAnnuler(d)} />)}
        </section>
      )}
      {aDesFirmes && (
        <section className="choix-section">
          <h2>Mes entreprises</h2>
          <div className="grille-entreprises" data-colonnes={colonnes} style={{ gridTemplateColumns: `repeat(${colonnes}, minmax(0, 1fr))` }}>
            {p.entreprises.map((e) => <CarteEntreprise key={e.id} e={e} onClick={() => p.onChoisir(e)} />)}
          </div>
        </section>
      )}
      <section className="choix-section">
        {aDesFirmes && <h2>Ajouter</h2>}
        <div className="choix-options">
          <button type="button" className="choix-option" onClick={() => p.onVue("creer")}>
            <strong>Créer mon entreprise</strong>
            {!aDesFirmes && <span className="doux">Ton espace, aux couleurs de ta marque.</span>}
          </button>
          <button type="button" className="choix-option" onClick={() => p.onVue("rejoindre")}>
            <strong>Rejoindre une équipe</strong>
            <span className="doux">
              {aDesFirmes ? "Avec le code donné par l'admin" : "Ton équipe utilise déjà Vestrio ? Entre le code donné par l'admin, il accepte ta demande."}
            </span>
          </button>
        </div>
      </section>
    </>
  );
}

interface ReponseAdhesion {
  id: string | null;
  entreprise_nom: string | null;
  statut: string;
}

function VueRejoindre({ onRetour, onDejaMembre, onEnvoyee }: {
  onRetour: () => void;
  onDejaMembre: (nom: string | null) => Promise<void>;
  onEnvoyee: (id: string, nom: string | null) => void;
}) {
  const [code, setCode] = useState("");
  const [erreur, setErreur] = useState("");
  const [envoi, setEnvoi] = useState(false);
  const valide = codeValide(code);

  const envoyer = async (e: FormEvent) => {
    e.preventDefault();
    if (!valide || envoi) return;
    setErreur("");
    setEnvoi(true);
    const { data, error } = await base.rpc("demander_adhesion", { code_saisi: code.trim() });
    setEnvoi(false);
    if (error) {
      setErreur(messageErreurAdhesion(error));
      return;
    }
    const reponse = data as ReponseAdhesion | null;
    if (!reponse?.statut) {
      setErreur("Ce code ne marche pas.");
      return;
    }
    setCode("");
    if (reponse.statut === "deja_membre") await onDejaMembre(reponse.entreprise_nom);
    else if (reponse.id) onEnvoyee(reponse.id, reponse.entreprise_nom);
  };

  return (
    <form className="choix-formulaire" onSubmit={envoyer}>
      <Retour onClick={onRetour} />
      <h1>Rejoins ton équipe</h1>
      <p className="doux">Entre le code que l'admin de l'entreprise t'a donné. Il reçoit ta demande et l'accepte.</p>
      <Champ label="Code d'accès" aide="L'admin le crée dans Équipe › Codes d'accès.">
        <input
          name="code"
          className="code-acces"
          placeholder="XX-XXXX-XXXX"
          spellCheck={false}
          autoComplete="off"
          value={code}
          onChange={(e) => setCode(codeSaisi(e.target.value))}
        />
      </Champ>
      {erreur && <p className="erreur-compte" role="alert">{erreur}</p>}
      <Bouton type="submit" variante="principal" disabled={!valide || envoi}>{envoi ? "Envoi…" : "Envoyer la demande"}</Bouton>
    </form>
  );
}

function VueDemande({ courante, d, autres, onEntrer, onAnnuler, onRetour }: {
  courante: { id: string; nom: string };
  d: Demande | undefined;
  autres: Demande[];
  onEntrer: (d: Demande) => void;
  onAnnuler: (d: Demande) => void;
  onRetour: (d: Demande | undefined) => void;
}) {
  const statut = d?.statut ?? "en_attente";
  const nom = courante.nom;
  return (
    <div className="vue-demande" data-statut={statut}>
      {statut === "acceptee" ? (
        <>
          <span className="rond-statut vert" aria-hidden="true">✓</span>
          <h1>{`Tu fais partie de ${nom}`}</h1>
          <p className="doux">L'admin a accepté ta demande.</p>
          {d && <Bouton variante="principal" onClick={() => onEntrer(d)}>{`Entrer dans ${nom}`}</Bouton>}
        </>
      ) : statut === "refusee" ? (
        <>
          <span className="rond-statut rouge" aria-hidden="true">✕</span>
          <h1>Demande non acceptée</h1>
          <p className="doux">{`L'admin de ${nom} n'a pas accepté ta demande. Vérifie le code avec lui si besoin.`}</p>
        </>
      ) : (
        <>
          <SymboleAppli taille={56} classe="symbole-pulse" />
          <h1>{`Demande envoyée à ${nom}`}</h1>
          <p className="doux">{"L'admin doit l'accepter. Reste ici\u00a0: tu pourras entrer dès que c'est fait."}</p>
          <Bouton onClick={() => onAnnuler(d ?? ({ id: courante.id } as Demande))}>Annuler la demande</Bouton>
        </>
      )}
      <Bouton variante="discret" onClick={() => onRetour(d)}>Retour à mes entreprises</Bouton>
      {autres.length > 0 && (
        <section className="choix-section">
          <h2>Mes autres demandes en attente</h2>
          {autres.map((a) => <CarteDemande key={a.id} d={a} onAnnuler={() => onAnnuler(a)} />)}
        </section>
      )}
    </div>
  );
}

function VueCreer({ entreprises, recharger, onChoisir, onRetour }: {
  entreprises: Entreprise[];
  recharger: () => Promise<Entreprise[]>;
  onChoisir: (e: Entreprise) => void;
  onRetour: () => void;
}) {
  const [nom, setNom] = useState("");
  const [description, setDescription] = useState("");
  const [accent, setAccent] = useState(COULEURS_MARQUE[0]);
  const [mode, setMode] = useState<Mode>("clair");
  const [erreur, setErreur] = useState("");
  const [envoi, setEnvoi] = useState(false);
  const charge = chargeCreation(nom, description, mode, accent);
  const apercu: Entreprise = { id: "", slug: "", nom: charge.nom, description: charge.description, theme: charge.theme };

  const envoyer = async (e: FormEvent) => {
    e.preventDefault();
    if (!charge.nom || envoi) return;
    const avant = new Set(entreprises.map((f) => f.id));
    setErreur("");
    setEnvoi(true);
    const refus = await creerEntreprise(charge);
    if (refus) {
      setErreur(refus);
      setEnvoi(false);
      return;
    }
    const nouvelles = (await recharger()).filter((f) => !avant.has(f.id));
    setEnvoi(false);
    const firme = nouvelles.find((f) => f.nom.trim() === nom.trim()) ?? nouvelles[0];
    if (firme) onChoisir(firme);
  };

  return (
    <div className="vue-creer">
      <form className="choix-formulaire" onSubmit={envoyer}>
        <Retour onClick={onRetour} />
        <h1>Crée ton entreprise</h1>
        <p className="doux">Tu pourras tout changer plus tard dans Réglages.</p>
        <Champ label="Nom de l'entreprise">
          <input name="nom-entreprise" autoFocus maxLength={60} placeholder="Ex. : Boulangerie Martin" value={nom} onChange={(e) => setNom(e.target.value)} />
        </Champ>
        <Champ label="Ton activité, en une phrase">
          <input name="activite" maxLength={120} placeholder="Ex. : Pains et viennoiseries au levain" value={description} onChange={(e) => setDescription(e.target.value)} />
        </Champ>
        <div className="champ">
          <span className="champ-label">Couleur de la marque</span>
          <div className="pastilles">
            {COULEURS_MARQUE.map((c) => (
              <button key={c} type="button" className={c === accent ? "pastille active" : "pastille"} style={{ background: c }} aria-label={c} aria-pressed={c === accent} onClick={() => setAccent(c)} />
            ))}
            <input type="color" title="Autre couleur" value={accent.toLowerCase()} onChange={(e) => setAccent(e.target.value.toUpperCase())} />
          </div>
        </div>
        <div className="champ">
          <span className="champ-label">Ambiance de l'app</span>
          <div className="segment" role="radiogroup">
            {([["clair", "Claire"], ["sombre", "Sombre"]] as const).map(([m, libelle]) => (
              <button key={m} type="button" role="radio" aria-checked={mode === m} className={mode === m ? "actif" : undefined} onClick={() => setMode(m)}>{libelle}</button>
            ))}
          </div>
        </div>
        {erreur && <p className="erreur-compte" role="alert">{erreur}</p>}
        <Bouton type="submit" variante="principal" disabled={!charge.nom || envoi}>Continuer</Bouton>
      </form>
      <aside className="vue-creer-apercu">
        <span className="champ-label">Aperçu</span>
        <CarteEntreprise e={apercu} apercu />
      </aside>
    </div>
  );
}
