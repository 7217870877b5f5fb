// The styles page: the brand's skills, the recipes the creation engine follows for each kind of post.
// A style is read and edited here, imported from a file, or handed to the creation page to be written
// or improved by the engine on the user's next run. The brand is the open firm (its slug).
import { useCallback, useEffect, useState } from "react";
import { commandesNatives, type SkillResume } from "../donnees";
import { agirAvecToast, Badge, Bouton, Carte, Champ, Icone, MenuActions, Page, Vide, toast, useContexte } from "../kit";
import { demandeAmelioration, demandeNouveauStyle } from "./skills/demandes";
import styles from "./skills/skills.module.css";

export default function Skills() {
  const { entreprise, aller } = useContexte();
  const slug = entreprise?.slug ?? "";
  const [liste, setListe] = useState<SkillResume[]>([]);
  const [choisi, setChoisi] = useState<string | null>(null);
  const [texte, setTexte] = useState("");
  const [enregistre, setEnregistre] = useState("");
  const [demande, setDemande] = useState("");
  const [nouveau, setNouveau] = useState(false);
  // Bumped to read the selected style again when its name stays (a style imported over itself).
  const [lecture, setLecture] = useState(0);

  const rechargerSkills = useCallback(async () => {
    if (!entreprise) return [];
    await commandesNatives.preparerMarque(entreprise.slug, entreprise.nom, String(entreprise.description ?? "")).catch(() => null);
    const lus = await commandesNatives.skills(entreprise.slug);
    setListe(lus);
    return lus;
  }, [entreprise]);

  useEffect(() => {
    setChoisi(null);
    void rechargerSkills().then((lus) => setChoisi(lus[0]?.nom ?? null));
  }, [slug, rechargerSkills]);

  useEffect(() => {
    if (!choisi || !slug) return;
    void commandesNatives.skillLire(slug, choisi).then((lu) => {
      setTexte(lu);
      setEnregistre(lu);
    });
  }, [slug, choisi, lecture]);

  const choisir = (nom: string) => {
    setChoisi(nom);
    setNouveau(false);
    setDemande("");
  };

  const ouvrirNouveau = () => {
    setNouveau(true);
    setChoisi(null);
    setDemande("");
  };

  const importer = async () => {
    const chemin = await commandesNatives.systeme.choisir({ multiple: false, filters: [{ name: "Skill", extensions: ["zip", "skill"] }] });
    if (typeof chemin !== "string") return;
    await agirAvecToast(
      async () => {
        const nom = await commandesNatives.skillImporter(slug, chemin);
        await rechargerSkills();
        choisir(nom);
        setLecture((n) => n + 1);
        return nom;
      },
      (nom) => `Skill « ${nom} » importé`,
    );
  };

  const enregistrer = async () => {
    if (!choisi) return;
    const ecrit = texte;
    await commandesNatives.skillEcrire(slug, choisi, ecrit);
    setEnregistre(ecrit);
    void rechargerSkills();
    toast("Style enregistré (l'ancienne version est gardée à côté)");
  };

  const vide = demande.trim() === "";
  const modifie = texte !== enregistre;

  return (
    <Page
      titre="Styles de posts"
      classe={styles.skillsPage}
      actions={
        <>
          <Bouton variante="principal" icone="plus" onClick={ouvrirNouveau}>
            Nouveau style
          </Bouton>
          <MenuActions items={[{ nom: "Importer un style", icone: "telecharger", action: () => void importer() }]} />
        </>
      }
    >
      <div className={styles.colonnes}>
        <Carte serre titre={<>Styles {liste.length > 0 && <Badge>{liste.length}</Badge>}</>}>
          {liste.length === 0 ? (
            <div className={styles.aucun}>
              <strong>Aucun style pour l'instant</strong>
              <span className="doux">Crée-en un ou importe un fichier de style.</span>
            </div>
          ) : (
            <div className={styles.liste}>
              {liste.map((s) => (
                <button
                  key={s.nom}
                  type="button"
                  className={[styles.ligne, s.nom === choisi ? styles.actif : ""].filter(Boolean).join(" ")}
                  aria-current={s.nom === choisi || undefined}
                  onClick={() => choisir(s.nom)}
                >
                  <Icone nom="skills" taille={16} />
                  <span>
                    <strong>{s.nom}</strong>
                    {s.description && <small>{s.description}</small>}
                  </span>
                </button>
              ))}
            </div>
          )}
        </Carte>
        <div className={styles.skillsDroite}>
          {nouveau && (
            <Carte titre="Nouveau style">
              <Champ label="Ce que ce style doit savoir faire" aide="Vestrio l'écrit pour toi, sur le modèle des styles existants.">
                <textarea
                  rows={5}
                  value={demande}
                  onChange={(e) => setDemande(e.target.value)}
                  placeholder="Ex. : une story « Avant / Après » à partir de 2 photos, avec le prix de la prestation."
                />
              </Champ>
              <div className={styles.pied}>
                <Bouton
                  variante="principal"
                  icone="creer"
                  disabled={vide}
                  onClick={() => aller("creer", demandeNouveauStyle(entreprise?.nom ?? "", demande))}
                >
                  Créer le style
                </Bouton>
              </div>
            </Carte>
          )}
          {choisi && (
            <>
              <Carte titre={`Améliorer « ${choisi} »`}>
                <Champ label="Ce qui ne va pas ou ce qu'il faut ajouter" aide="Vestrio modifie le style et garde tout ce qui marche.">
                  <span className={styles.demande}>
                    <input
                      value={demande}
                      onChange={(e) => setDemande(e.target.value)}
                      placeholder="Ex. : la dernière slide doit toujours rappeler l'adresse du salon."
                    />
                    <Bouton
                      variante="principal"
                      icone="creer"
                      disabled={vide}
                      onClick={() => aller("creer", demandeAmelioration(choisi, demande))}
                    >
                      Améliorer
                    </Bouton>
                  </span>
                </Champ>
              </Carte>
              <Carte
                titre="Le texte du style"
                actions={
                  <>
                    {modifie && <span className={`doux ${styles.pasEnregistre}`}>Pas encore enregistré</span>}
                    <Bouton variante="principal" disabled={!modifie} onClick={() => void enregistrer()}>
                      Enregistrer
                    </Bouton>
                  </>
                }
              >
                <Champ>
                  <textarea className={styles.skillsTexte} spellCheck={false} value={texte} onChange={(e) => setTexte(e.target.value)} />
                </Champ>
              </Carte>
            </>
          )}
          {!choisi && !nouveau && (
            <Carte>
              <Vide icone="skills" titre="Choisis un style à gauche" />
            </Carte>
          )}
        </div>
      </div>
    </Page>
  );
}
